// The K-th of N shares of a batch's files, for a batch spread over machines:
// every machine given the same list computes the same split, by the files'
// paths as given, whatever their order.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace trovenix::cli {

struct TShard {
  int Number = 1;  // K, 1 to Count
  int Count = 1;   // N
};

// "2/3" -> {2, 3}. Nothing for anything else: K and N whole numbers with
// 1 <= K <= N.
std::optional<TShard> ParseShard(const std::string& text);

// Whether the file at path belongs to the shard.
bool InShard(const std::string& path, const TShard& shard);

// The files of the shard, in the order given.
std::vector<std::string> ShardFiles(const std::vector<std::string>& files, const TShard& shard);

}  // namespace trovenix::cli
