// The pictures a playback showed, each with the audio clock at the moment it
// was drawn: the player's own account of its sync, which a test or the
// benchmark reads afterwards instead of sampling two moving clocks. Written
// by the player thread, read by any thread; keeps the latest Capacity.
#pragma once

#include <array>
#include <cstddef>
#include <mutex>
#include <vector>

namespace trovenix {

struct TShownPicture {
  double Pts = 0;         // the picture's time, seconds
  double AudioClock = 0;  // the audio clock it was shown against, seconds
  double ShownAt = 0;     // when, in seconds of the player's steady clock
};

class TShownPictures {
 public:
  static constexpr std::size_t Capacity = 1024;

  void Clear() {
    std::lock_guard guard(lock_);
    next_ = 0;
    count_ = 0;
  }

  void Add(const TShownPicture& picture) {
    std::lock_guard guard(lock_);
    ring_[next_] = picture;
    next_ = (next_ + 1) % Capacity;
    if (count_ < Capacity) ++count_;
  }

  // Oldest first.
  std::vector<TShownPicture> List() const {
    std::lock_guard guard(lock_);
    std::vector<TShownPicture> list;
    list.reserve(count_);
    for (std::size_t i = 0; i < count_; ++i)
      list.push_back(ring_[(next_ + Capacity - count_ + i) % Capacity]);
    return list;
  }

 private:
  mutable std::mutex lock_;
  std::array<TShownPicture, Capacity> ring_{};
  std::size_t next_ = 0;
  std::size_t count_ = 0;
};

}  // namespace trovenix
