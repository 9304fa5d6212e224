// The controller as the features' host.
#pragma once

#include "clientapp/config.h"
#include "feature/feature.h"
#include "signin/signin.h"

namespace bd::clientapp {

struct Controller;

// TickCamera is the capture thread's state as a feature's camera sees it.
class TickCamera final : public feature::Camera {
 public:
  explicit TickCamera(Controller& app) : app_(app) {}
  Result<img::Image> Grab(img::Rect client) override;
  bool OwnWindowsExcluded() const override;
  roi::Layout Layout() const override;

 private:
  Controller& app_;
};

class ControllerHost final : public feature::Host {
 public:
  explicit ControllerHost(Controller& app) : app_(app), camera_(app) {}
  std::shared_ptr<const ctl::Client> Server() const override;
  void StartTask(std::string name, std::function<void()> fn) override;
  void Notify(const feature::Text& title, const feature::Text& text) override;
  void Note(feature::Text text) override;
  void SaveSetting(std::string key, wire::Json value) override;
  wire::Json Setting(std::string_view key) const override;
  std::filesystem::path DataDir() const override;
  feature::Camera* Capture() override { return &camera_; }

 private:
  Controller& app_;
  TickCamera camera_;
};

// Notify logs "client: <title> - <text>" in English and shows the notice
// through the widget, which translates it.
void Notify(Controller& app, const feature::Text& title, const feature::Text& text);

// SignInEnv is what a sign-in uses of the controller: its host, the
// sign-in's state and the link's target, "client.json", the switch of server,
// the poll and the controller's closing.
signin::Env SignInEnv(Controller& app);

// SaveLater writes keys of the configuration on a task, in the order the
// changes were made; the choice already in force stays for the run when the
// write fails. what names the change in the log.
void SaveLater(Controller& app, Changes changes, std::string what);

}  // namespace bd::clientapp
