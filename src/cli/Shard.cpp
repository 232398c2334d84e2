/*
 * Splits a batch by hashing each path with FNV-1a and taking the hash modulo N. Shard K keeps the
 * paths whose remainder is K-1, and ParseShard checks the "K/N" text first.
 */
#include "cli/Shard.h"

#include <charconv>
#include <cstdint>

namespace trovenix::cli {
namespace {

// FNV-1a over the path's bytes: the same number on every machine and build.
std::uint64_t PathHash(const std::string& path) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : path) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

bool WholeNumber(const char* first, const char* last, int& value) {
  const auto [ptr, ec] = std::from_chars(first, last, value);
  // The whole span must parse as an int: "2x", an empty side and numbers that overflow int are
  // refused.
  return ec == std::errc() && ptr == last && first != last;
}

}  // namespace

std::optional<TShard> ParseShard(const std::string& text) {
  const std::size_t slash = text.find('/');
  if (slash == std::string::npos) return std::nullopt;
  TShard shard;
  const char* begin = text.data();
  if (!WholeNumber(begin, begin + slash, shard.Number) ||
      !WholeNumber(begin + slash + 1, begin + text.size(), shard.Count))
    return std::nullopt;
  // Rejects texts such as "0/3", "4/3" and "1/0"; a count of 0 would divide by zero in InShard.
  if (shard.Count < 1 || shard.Number < 1 || shard.Number > shard.Count) return std::nullopt;
  return shard;
}

// Paths are hashed byte for byte as given, so "a/b" and "./a/b" can fall into different shards.
bool InShard(const std::string& path, const TShard& shard) {
  return PathHash(path) % static_cast<std::uint64_t>(shard.Count) ==
         static_cast<std::uint64_t>(shard.Number - 1);
}

std::vector<std::string> ShardFiles(const std::vector<std::string>& files, const TShard& shard) {
  std::vector<std::string> chosen;
  for (const std::string& file : files)
    if (InShard(file, shard)) chosen.push_back(file);
  return chosen;
}

}  // namespace trovenix::cli
