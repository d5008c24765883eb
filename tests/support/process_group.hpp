#pragma once

// What is left of a process group, for the tests that end tool runs.

#include <chrono>
#include <exception>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "temp_home.hpp"

namespace wenvara_test {

// The processes of group `pgid` that still run (zombies are over).
inline std::vector<int> running_members(int pgid) {
  std::vector<int> members;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string stat;
    try {
      stat = read_text(entry.path() / "stat");  // empty once it ended
    } catch (const std::exception&) {
      continue;  // it ended while being read
    }
    if (stat.empty()) continue;
    // "pid (comm) state ppid pgrp …"; comm may hold anything, up to the last ')'.
    std::istringstream rest(stat.substr(stat.rfind(')') + 1));
    char state = 0;
    int ppid = 0;
    int pgrp = 0;
    if (rest >> state >> ppid >> pgrp && pgrp == pgid && state != 'Z') {
      members.push_back(std::stoi(name));
    }
  }
  return members;
}

// True once nothing of group `pgid` runs, looking again for a while: the
// kill may take a moment to land.
inline bool group_gone(int pgid) {
  using namespace std::chrono_literals;
  for (int i = 0; i < 1000; ++i) {
    if (running_members(pgid).empty()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

// The group's id a tool wrote to `file`, once the whole line is there; -1
// when none came within 20 s.
inline int group_in(const std::filesystem::path& file) {
  using namespace std::chrono_literals;
  for (int i = 0; i < 2000; ++i) {
    const std::string text = read_text(file);
    if (text.ends_with('\n')) return std::stoi(text);
    std::this_thread::sleep_for(10ms);
  }
  return -1;
}

}  // namespace wenvara_test
