// A feature host for tests: tasks run on threads of their own that Wait
// joins, notices, notes and saved settings are kept in order, and the server
// client and the data folder are the test's choice.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "feature/feature.h"

namespace bd::feature {

class TestHost : public Host {
 public:
  using Notice = std::pair<std::string, std::string>;  // title and text, in English

  ~TestHost() override { Wait(); }

  std::shared_ptr<const ctl::Client> Server() const override {
    std::lock_guard lock(mu_);
    return server_;
  }
  void StartTask(std::string /*name*/, std::function<void()> fn) override {
    std::lock_guard lock(mu_);
    tasks_.emplace_back(std::move(fn));
  }
  void Notify(const Text& title, const Text& text) override {
    std::lock_guard lock(mu_);
    notices_.emplace_back(title.English(), text.English());
    texts_.emplace_back(title, text);
  }
  void Note(Text text) override {
    std::lock_guard lock(mu_);
    notes_.push_back(text.English());
  }
  void SaveSetting(std::string key, wire::Json value) override {
    std::lock_guard lock(mu_);
    keys_[key] = value;
    saved_.emplace_back(std::move(key), std::move(value));
  }
  wire::Json Setting(std::string_view key) const override {
    std::lock_guard lock(mu_);
    auto it = keys_.find(std::string(key));
    return it == keys_.end() ? wire::Json() : it->second;
  }
  std::filesystem::path DataDir() const override { return dataDir; }
  Camera* Capture() override { return camera; }

  void SetServer(std::shared_ptr<const ctl::Client> server) {
    std::lock_guard lock(mu_);
    server_ = std::move(server);
  }
  // Wait returns once every task started so far, and every task those
  // started, has ended.
  void Wait() {
    for (;;) {
      std::vector<std::thread> running;
      {
        std::lock_guard lock(mu_);
        running.swap(tasks_);
      }
      if (running.empty()) return;
      for (auto& t : running) t.join();
    }
  }
  std::vector<Notice> Notices() const {
    std::lock_guard lock(mu_);
    return notices_;
  }
  // NoticeTexts are the notices as they were handed over: keys and values.
  std::vector<std::pair<Text, Text>> NoticeTexts() const {
    std::lock_guard lock(mu_);
    return texts_;
  }
  std::vector<std::string> Notes() const {
    std::lock_guard lock(mu_);
    return notes_;
  }
  std::vector<std::pair<std::string, wire::Json>> Saved() const {
    std::lock_guard lock(mu_);
    return saved_;
  }

  std::filesystem::path dataDir;  // set before the host is handed out
  Camera* camera = nullptr;       // the same

 private:
  mutable std::mutex mu_;
  std::shared_ptr<const ctl::Client> server_;
  std::vector<std::thread> tasks_;
  std::vector<Notice> notices_;
  std::vector<std::pair<Text, Text>> texts_;
  std::vector<std::string> notes_;
  std::vector<std::pair<std::string, wire::Json>> saved_;
  std::map<std::string, wire::Json> keys_;
};

}  // namespace bd::feature
