/*
 * Builds shared, immutable error nodes and walks their cause chain; Is compares node pointers, so
 * copies of an error match while equal text does not.
 */
#include "base/error.h"

namespace bd {

Error::Error(std::string message)
    : node_(std::make_shared<Node>(Node{std::move(message), nullptr, nullptr})) {}

Error::Error(std::string message, Error cause)
    : node_(std::make_shared<Node>(
          Node{std::move(message), std::make_shared<const Error>(std::move(cause)), nullptr})) {}

bool Error::Is(const Error& target) const {
  for (const Error* e = this; e != nullptr; e = e->Cause()) {
    if (e->node_ == target.node_) return true;
  }
  return false;
}

}  // namespace bd
