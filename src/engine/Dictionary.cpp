/*
 * Wraps an AVDictionary pointer that starts null. Set adds or replaces entries, the destructor
 * frees the whole set, and FirstKey reads what a library call left behind.
 */
#include "engine/Dictionary.h"

#include "media/AVUtilStubs.h"

namespace trovenix {

TDictionary::TDictionary(const TNamedValues& entries) {
  for (const auto& [key, value] : entries) Set(key, value);
}

TDictionary::~TDictionary() {
  ff::av_dict_free(&set_);
}

void TDictionary::Set(const std::string& key, const std::string& value) {
  ff::av_dict_set(&set_, key.c_str(), value.c_str(), 0);
}

std::string TDictionary::FirstKey() const {
  // An empty key with AV_DICT_IGNORE_SUFFIX matches any entry, so this returns the first one.
  const AVDictionaryEntry* entry = ff::av_dict_get(set_, "", nullptr, AV_DICT_IGNORE_SUFFIX);
  return entry ? entry->key : std::string();
}

}  // namespace trovenix
