/*
 * Allocates the error where Error.h is included, so that copies of a HeldError share one constant
 * Error.
 */
#include "platform/foundation/Result.h"

#include "platform/foundation/Error.h"

namespace foundation {

HeldError::HeldError(const Error& error) : error_(std::make_shared<const Error>(error)) {}

HeldError::HeldError(Error&& error) : error_(std::make_shared<const Error>(std::move(error))) {}

}  // namespace foundation
