#pragma once
// Simple animations (play and stop a default clip) and an animator's boolean parameters.
#include <map>
#include <string>

#include "platform/object.h"

namespace engine {

class Animation : public Component {
 public:
  std::string_view ClassName() const override { return "Animation"; }
  // Plays the default clip from its start; the clip loops until stopped.
  void Play() { playing_ = true; }
  void Stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }
  // Whether the scene starts the clip by itself.
  bool playAutomatically = false;
  void Awake() override {
    if (playAutomatically) playing_ = true;
  }
  void DumpState(std::string& out) const override {
    out += playing_ ? " anim=playing" : " anim=stopped";
  }

 private:
  bool playing_ = false;
};

class Animator : public Component {
 public:
  std::string_view ClassName() const override { return "Animator"; }
  void SetBool(const std::string& name, bool value) { bools_[name] = value; }
  bool GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
  }
  const std::map<std::string, bool>& bools() const { return bools_; }
  // The parameters set so far, by name: " Eat=true Run=false".
  void DumpState(std::string& out) const override {
    for (auto& [name, value] : bools_) out += " " + name + (value ? "=true" : "=false");
  }

 private:
  std::map<std::string, bool> bools_;
};

}  // namespace engine
