#pragma once
// The two error domains of the request manager.
#include "platform/foundation/ErrorFwd.h"
#include "platform/foundation/Json.h"

// The service answered with an error envelope: the code is its `error_code`, the message its
// `error_message`.
inline constexpr char ZRNetworkRequestErrorDomain[] = "ZRNetworkRequestErrorDomain";
// No usable reply (failed transfer, status outside 200 to 299, wrong content type, a body that is
// not a JSON reply object): code 1001.
inline constexpr char ZRNetworkServerErrorDomain[] = "ZRNetworkServerErrorDomain";

class ZRErrorInterceptor {
public:
    ZRErrorInterceptor() = delete;

    // Fails with the error of a reply object whose `error_message` is a non-empty text, with the
    // integer value of `error_code` (a number, or the leading number of a text; 0 otherwise) as
    // its code; succeeds otherwise.
    static foundation::Status searchError(const foundation::Json& reply);
    // ZRNetworkServerErrorDomain 1001 "网络连接失败,请检查网络连接".
    static foundation::Error serverError();
};
