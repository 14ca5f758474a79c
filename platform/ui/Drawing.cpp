/*
 * Fills the table of drawing functions once per process and keeps the outcome. load looks up each
 * listed function by name and records the first library error; drawing wraps the result as a
 * pointer to the table or an Error. A failure is kept as well, so later calls do not retry.
 */
#include "platform/ui/Drawing.h"

#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/SharedLibrary.h"

namespace ui {
namespace {

struct Loaded {
    Drawing functions;
    std::string error;  // empty once everything is resolved
};

Loaded load() {
    Loaded out;
    const foundation::SharedLibrary cairo("libcairo.so.2"), pango("libpango-1.0.so.0"),
        pangocairo("libpangocairo-1.0.so.0"), pangoft2("libpangoft2-1.0.so.0"), fontconfig("libfontconfig.so.1"),
        gobject("libgobject-2.0.so.0");
// The library argument in the function list must match the name of a local variable above.
#define VELLORA_DRAWING_RESOLVE(library, name) \
    out.functions.name = reinterpret_cast<decltype(&::name)>(library.symbol(#name));
    VELLORA_DRAWING_FUNCTIONS(VELLORA_DRAWING_RESOLVE)
#undef VELLORA_DRAWING_RESOLVE
    for (const auto* library : {&cairo, &pango, &pangocairo, &pangoft2, &fontconfig, &gobject})
        if (out.error.empty()) out.error = library->error();
    return out;
}

}  // namespace

const foundation::Result<const Drawing*>& drawing() {
    static const Loaded loaded = load();
    // Points into loaded, which is static so that the table outlives this call.
    static const foundation::Result<const Drawing*> outcome =
        loaded.error.empty() ? foundation::Result<const Drawing*>(&loaded.functions)
                             : foundation::Error{kDrawingErrorDomain, 1, loaded.error};
    return outcome;
}

}  // namespace ui
