// A set of library options (an AVDictionary) owned here: handed to a library
// call, which takes what it knows and leaves the rest behind.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct AVDictionary;

namespace trovenix {

// Option names and values in the order they were given.
using TNamedValues = std::vector<std::pair<std::string, std::string>>;

class TDictionary {
 public:
  TDictionary() = default;
  explicit TDictionary(const TNamedValues& entries);
  ~TDictionary();
  TDictionary(const TDictionary&) = delete;
  TDictionary& operator=(const TDictionary&) = delete;

  void Set(const std::string& key, const std::string& value);
  AVDictionary** Address() { return &set_; }
  // The first key still in the set (the library took all the others it was
  // handed), or empty.
  std::string FirstKey() const;

 private:
  AVDictionary* set_ = nullptr;
};

}  // namespace trovenix
