// The component object model the library's classes build on: TObject,
// TPersistent (Assign/AssignTo), TComponent (an owner frees what it owns) and
// the notification callback type.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Ixo_system.h"

namespace ixo {

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
  // Name of the most derived class, used in error messages.
  virtual std::string ClassName() const { return "TObject"; }
};

// A callback that takes the object that caused it.
using TNotifyEvent = std::function<void(TObject* Sender)>;

class TPersistent : public TObject {
 public:
  std::string ClassName() const override { return "TPersistent"; }
  // Copies Source into this object. The base asks Source to do the copy
  // (AssignTo); when neither side knows the other, EConvertError is thrown.
  virtual void Assign(TPersistent* Source);

 protected:
  virtual void AssignTo(TPersistent* Dest);
};

// Component state flags (a set).
enum TComponentStateFlag : std::uint32_t {
  csLoading = 1u << 0,
  csDesigning = 1u << 1,
  csDestroying = 1u << 2,
};
using TComponentState = std::uint32_t;

class TComponent : public TPersistent {
 public:
  // Create(AOwner): the owner, when given, frees this component with itself.
  explicit TComponent(TComponent* AOwner = nullptr);
  // Destroy: frees the owned components and leaves the owner's list.
  ~TComponent() override;
  std::string ClassName() const override { return "TComponent"; }

  TComponent* Owner() const { return FOwner; }
  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  // 0-based, as the framework's component list is.
  TComponent* Components(int Index) const;

  const std::string& Name() const { return FName; }
  void SetName(const std::string& v) { FName = v; }
  TComponentState ComponentState() const { return FComponentState; }
  bool IsDesigning() const { return (FComponentState & csDesigning) != 0; }
  // Design-time state: a host's designer sets it on the components it shows.
  void SetDesigning(bool Value);

  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);

 protected:
  TComponentState FComponentState = 0;

 private:
  TComponent* FOwner = nullptr;
  std::vector<TComponent*> FComponents;
  std::string FName;
};

}  // namespace ixo
