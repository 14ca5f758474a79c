#pragma once
// The request object of one service operation. An endpoint class (one per operation) derives
// from it through ZRBaseInfoProvider, declares its own fields and a table of them, and offers one
// request method. Request objects live in std::shared_ptr (std::make_shared): while a transfer
// runs, the request manager holds the object, so its completion runs even when the screen that
// made it has let it go.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/net/ProviderFields.h"
#include "core/records/JsonValue.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Result.h"

class ZRBaseProvider : public std::enable_shared_from_this<ZRBaseProvider> {
public:
    // Makes the endpoint's result from the reply's `data` (null when the reply had none); called
    // only for a reply without an error.
    using ResponseHandler = std::function<std::any(const foundation::Json* data)>;
    // Receives the result (empty without a response handler) or the error.
    using CompleteHandler = std::function<void(foundation::Result<std::any> outcome)>;

    ZRBaseProvider() = default;
    virtual ~ZRBaseProvider() = default;
    ZRBaseProvider(const ZRBaseProvider&) = delete;
    ZRBaseProvider& operator=(const ZRBaseProvider&) = delete;

    std::string method;                      // the endpoint's relative path
    records::JsonValue parameters;           // the body as last built
    std::int32_t providerType = 0;           // 0 JSON POST, 1 multipart upload
    std::optional<std::string> zipFilePath;  // kind 1: the file to upload
    ResponseHandler responseHandler;
    CompleteHandler completeHandler;
    // Set before the completion runs: the last send reached no server (net::isUnreachable).
    bool serverUnreachable = false;

    // Hands the object to the shared request manager. The object must be owned by a shared_ptr.
    void request();
    // Keeps both handlers and sends.
    void requestWithResponseHandler(ResponseHandler response, CompleteHandler complete);
    // What the response handler makes of `data`; empty without one.
    std::any parseResponed(const foundation::Json* data) const;
    // Calls the complete handler, when there is one.
    void responedComplete(foundation::Result<std::any> outcome) const;

    // The body: every field of the object's class and its bases below ZRBaseProvider; absent
    // texts and lists are left out.
    foundation::Json getDicFromNormalClass() const;

    // The field table of the object's class; none for ZRBaseProvider itself, whose properties are
    // never sent.
    virtual const requests::ProviderClass* providerClass() const { return nullptr; }
};
