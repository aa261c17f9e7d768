// The console's "online" commands for a game started with --server:
//   online wait [SECONDS]  step frames until nothing is being sent (at most SECONDS of real time, 5 by default)
//   online pending         how many posts, events and property sets wait in the outbox
//   online board           the rows of the leaderboard panel on screen: "1 玩家3F2A1C 战力 123 | 2 …"
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace fw {

class Engine;
class ServerServiceProvider;

std::string OnlineCommand(Engine& engine, const std::shared_ptr<ServerServiceProvider>& provider, std::string_view args);

}  // namespace fw
