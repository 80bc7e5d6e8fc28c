// The list cases' hive on the stand-in registry.
#pragma once
#include <string>
#include <vector>

#include "platform/standin/registry_standin.h"
#include "tests/cleaners/registry_list_cases.h"

namespace tv {

class StandinTestHive : public registry_list_cases::TestHive {
 public:
  explicit StandinTestHive(StandinRegistry& registry) : registry_(registry) {}
  void set(const std::string& key, const std::string& name, DWORD type, const std::string& data) override {
    registry_.setValue(HKEY_CURRENT_USER_, registry_list_cases::plainKey(key), name, type, {data.begin(), data.end()});
  }
  std::vector<std::string> names(const std::string& key) override {
    return registry_.valueNames(HKEY_CURRENT_USER_, registry_list_cases::plainKey(key));
  }
  void refuseFullAccess(const std::string& key) override {
    registry_.refuseFullAccess(HKEY_CURRENT_USER_, registry_list_cases::plainKey(key));
  }

 private:
  // Borrowed, so the registry must outlive this hive; a test can go on inspecting it directly.
  StandinRegistry& registry_;
};

}  // namespace tv
