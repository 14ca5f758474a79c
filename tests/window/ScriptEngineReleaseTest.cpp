// The web engine's script library in a program built like the window's: a page's answer to a
// script is a value of a context the engine shares and lets go of once idle, and the library's own
// objects behind it (built without type information) are released through the shared pointers'
// out-of-line release that this program defines. Under the sanitizers that release must not stop
// the program (the window program stopped there some seconds after a page's answer).
#include <gtest/gtest.h>

#include <jsc/jsc.h>

namespace script_engine_release_test {

TEST(ScriptEngineReleaseTest, ContextsAndTheirValuesAreLetGoOfWithoutAReport) {
    for (int round = 0; round < 2; ++round) {
        JSCContext* context = jsc_context_new();
        ASSERT_NE(context, nullptr);
        JSCValue* value = jsc_context_evaluate(context, "[6, 7].reduce((a, b) => a * b)", -1);
        ASSERT_NE(value, nullptr);
        EXPECT_TRUE(jsc_value_is_number(value));
        EXPECT_EQ(jsc_value_to_int32(value), 42);
        g_object_unref(value);
        g_object_unref(context);  // the last reference: the context's machine goes with it
    }
}

}  // namespace script_engine_release_test
