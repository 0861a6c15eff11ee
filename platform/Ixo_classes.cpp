/*
 * Implements the component model's assignment and ownership rules. Assign hands the copy to the
 * source's AssignTo, whose base version throws EConvertError naming both classes. A component
 * joins its owner's list when constructed; when destroyed it marks itself destroying, leaves its
 * owner and deletes each child. InsertComponent and RemoveComponent keep FOwner and the owner's
 * list in step.
 */
#include "Ixo_classes.h"

#include <algorithm>

namespace ixo {

void TPersistent::Assign(TPersistent* Source) {
  if (Source != nullptr) {
    Source->AssignTo(this);
    return;
  }
  throw EConvertError("Cannot assign a nil to a " + ClassName());
}

void TPersistent::AssignTo(TPersistent* Dest) {
  const std::string src = ClassName();
  const std::string dst = Dest != nullptr ? Dest->ClassName() : std::string("nil");
  throw EConvertError("Cannot assign a " + src + " to a " + dst);
}

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner != nullptr) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  FComponentState |= csDestroying;
  // Leaving the owner's list first means the owner never keeps a pointer to this freed object.
  if (FOwner != nullptr) FOwner->RemoveComponent(this);
  // Each owned component removes itself from our list as it goes.
  while (!FComponents.empty()) delete FComponents.back();
}

TComponent* TComponent::Components(int Index) const {
  // Out-of-range indexes, negatives included, return nullptr instead of throwing.
  if (Index < 0 || Index >= ComponentCount()) return nullptr;
  return FComponents[static_cast<std::size_t>(Index)];
}

void TComponent::SetDesigning(bool Value) {
  if (Value)
    FComponentState |= csDesigning;
  else
    FComponentState &= ~static_cast<TComponentState>(csDesigning);
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (AComponent == nullptr || AComponent->FOwner == this) return;
  // A component has one owner at a time, so moving it first detaches it from its previous owner's
  // list.
  if (AComponent->FOwner != nullptr) AComponent->FOwner->RemoveComponent(AComponent);
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (AComponent == nullptr || AComponent->FOwner != this) return;
  FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), AComponent),
                    FComponents.end());
  AComponent->FOwner = nullptr;
}

}  // namespace ixo
