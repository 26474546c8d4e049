// TComponent: what every named piece of the data-access framework shares. The
// name is the prefix of the database errors a component raises ("Table1: ...").
#pragma once

#include <string>

namespace ruduv {

class TComponent {
 public:
  explicit TComponent(std::string name = {}) : name_(std::move(name)) {}
  virtual ~TComponent() = default;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  const std::string& Name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

 private:
  std::string name_;
};

}  // namespace ruduv
