// The generic filler and writers, on a record with one field of every kind.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/records/RecordMapping.h"

namespace record_mapping_test {

using foundation::Json;

// Pins down how JSON values are converted into record fields and back, using two record types made
// for the purpose. Probe has one field of each kind and nests ProbeItem both singly and in a list;
// their recordClass() descriptions drive the generic filling and writing. Most rules sit in a
// table of small inputs, each filled into an empty and into a seeded record, so that a value set,
// kept or wrongly reset can be told apart. Further tests cover replacement of nested values, the
// depth limit, the two written forms, copying and date texts.
struct ProbeItem : ZRRecord<ProbeItem> {
    std::optional<std::string> name;
    std::int64_t count = 0;

    // Built on the first call and kept for the life of the program, so the reference stays valid.
    // A member missing from this list would be neither filled nor written, although the comparison
    // below would still see it.
    static const records::RecordClass& recordClass() {
        static const auto cls =
            records::describe<ProbeItem>("ProbeItem", {ZR_FIELD(ProbeItem, name), ZR_FIELD(ProbeItem, count)});
        return cls;
    }
    // The defaulted comparison includes the base, so two items with equal fields but different ids
    // are unequal.
    bool operator==(const ProbeItem&) const = default;
};

// Numbers and the yes/no are plain members and so have no absent state; the others are optional
// and stay absent until filled.
struct Probe : ZRRecord<Probe> {
    std::optional<std::string> text;
    std::int64_t n64 = 0;
    std::int32_t n32 = 0;
    double dbl = 0;
    float flt = 0;
    bool yes = false;
    std::optional<records::RecordDate> date;
    std::optional<records::JsonValue> dict;
    std::optional<ProbeItem> item;
    std::optional<std::vector<ProbeItem>> items;
    std::optional<std::vector<records::JsonValue>> values;

    static const records::RecordClass& recordClass() {
        static const auto cls = records::describe<Probe>(
            "Probe", {ZR_FIELD(Probe, text), ZR_FIELD(Probe, n64), ZR_FIELD(Probe, n32), ZR_FIELD(Probe, dbl),
                      ZR_FIELD(Probe, flt), ZR_FIELD(Probe, yes), ZR_FIELD(Probe, date), ZR_FIELD(Probe, dict),
                      ZR_FIELD(Probe, item), ZR_FIELD(Probe, items), ZR_FIELD(Probe, values)});
        return cls;
    }
    bool operator==(const Probe&) const = default;
};

// Every field set away from its default.
Probe seeded() {
    // Relies on the same filling that the tests examine. The "id" gives the seed an objectId,
    // which a default Probe lacks; the trace text below uses that to name the starting record.
    return Probe::fromJson(Json::parse(R"({
        "id": "seed", "text": "old", "n64": 5, "n32": 6, "dbl": 1.5, "flt": 2.5, "yes": true,
        "date": "2001-01-01", "dict": {"k": 1}, "item": {"name": "i", "count": 1},
        "items": [{"name": "a"}], "values": ["v"]})"));
}

// A null pointer and not the JSON text "null", so it can't be mistaken for an expected value.
const char* const kUnchanged = nullptr;

// Each case may change one key at most, since the other keys are compared with the starting record
// too. With kUnchanged the field name has no effect on the check.
struct FillCase {
    const char* object;    // the JSON object filled in
    const char* field;     // the dictionary-form key that changes ("id" for objectId)
    const char* expected;  // its JSON value in the dictionary form afterwards, or kUnchanged
};

// Each case is filled into a default record and into a seeded one: the named key takes the
// expected value (or keeps the start's value) and every other key keeps the start's value.
const FillCase kFillCases[] = {
    // Missing, null and unknown members.
    {R"({})", "text", kUnchanged},
    {R"({"text": null, "n64": null, "yes": null, "item": null, "items": null})", "text", kUnchanged},
    {R"({"unknown": 3, "Text": "x"})", "text", kUnchanged},
    // Text.
    {R"({"text": "abc"})", "text", R"("abc")"},
    {R"({"text": ""})", "text", R"("")"},
    {R"({"text": 17})", "text", R"("17")"},
    {R"({"text": -3})", "text", R"("-3")"},
    {R"({"text": 2.5})", "text", R"("2.5")"},
    {R"({"text": 125.0})", "text", R"("125")"},
    {R"({"text": 18446744073709551615})", "text", R"("18446744073709551615")"},
    {R"({"text": true})", "text", R"("1")"},
    {R"({"text": {"a": 1}})", "text", kUnchanged},
    {R"({"text": [1]})", "text", kUnchanged},
    // Whole numbers.
    {R"({"n64": 42})", "n64", "42"},
    {R"({"n64": "3"})", "n64", "3"},
    {R"({"n64": " -12abc"})", "n64", "-12"},
    {R"({"n64": "+7"})", "n64", "7"},
    {R"({"n64": "3.9"})", "n64", "3"},
    {R"({"n64": "abc"})", "n64", "0"},
    {R"({"n64": ""})", "n64", "0"},
    {R"({"n64": true})", "n64", "1"},
    {R"({"n64": false})", "n64", "0"},
    {R"({"n64": 2.9})", "n64", "2"},
    {R"({"n64": -2.9})", "n64", "-2"},
    {R"({"n64": "99999999999999999999"})", "n64", "9223372036854775807"},
    {R"({"n64": "-99999999999999999999"})", "n64", "-9223372036854775808"},
    {R"({"n64": "-9223372036854775808"})", "n64", "-9223372036854775808"},
    {R"({"n64": 18446744073709551615})", "n64", "9223372036854775807"},
    {R"({"n64": 1e300})", "n64", "9223372036854775807"},
    {R"({"n64": -1e300})", "n64", "-9223372036854775808"},
    {R"({"n64": {}})", "n64", kUnchanged},
    {R"({"n64": [1]})", "n64", kUnchanged},
    {R"({"n32": "12"})", "n32", "12"},
    {R"({"n32": 5000000000})", "n32", "2147483647"},
    {R"({"n32": "-5000000000"})", "n32", "-2147483648"},
    // Floating point.
    {R"({"dbl": "2.5e1x"})", "dbl", "25.0"},
    {R"({"dbl": ".5"})", "dbl", "0.5"},
    {R"({"dbl": "-.25"})", "dbl", "-0.25"},
    {R"({"dbl": "."})", "dbl", "0.0"},
    {R"({"dbl": "1e5000"})", "dbl", "1.7976931348623157e308"},
    {R"({"dbl": "1e-5000"})", "dbl", "0.0"},
    {R"({"dbl": "nan"})", "dbl", "0.0"},
    {R"({"dbl": 7})", "dbl", "7.0"},
    {R"({"dbl": true})", "dbl", "1.0"},
    {R"({"flt": "0.75"})", "flt", "0.75"},
    {R"({"flt": 1e300})", "flt", "3.4028234663852886e38"},
    // Yes/no.
    {R"({"yes": true})", "yes", "1"},
    {R"({"yes": false})", "yes", "0"},
    {R"({"yes": "true"})", "yes", "1"},
    {R"({"yes": "Y"})", "yes", "1"},
    {R"({"yes": "yes"})", "yes", "1"},
    {R"({"yes": "t"})", "yes", "1"},
    {R"({"yes": "9"})", "yes", "1"},
    {R"({"yes": "0"})", "yes", "0"},
    {R"({"yes": "01"})", "yes", "0"},
    {R"({"yes": "false"})", "yes", "0"},
    {R"({"yes": "NO"})", "yes", "0"},
    {R"({"yes": " true"})", "yes", "0"},
    {R"({"yes": ""})", "yes", "0"},
    {R"({"yes": 2})", "yes", "1"},
    {R"({"yes": 0.0})", "yes", "0"},
    {R"({"yes": -1})", "yes", "1"},
    {R"({"yes": []})", "yes", kUnchanged},
    // Date: the raw value of a scalar.
    {R"({"date": "2015-03-02 10:20:30"})", "date", R"("2015-03-02 10:20:30")"},
    {R"({"date": 1425270000})", "date", "1425270000"},
    {R"({"date": "soon"})", "date", R"("soon")"},
    {R"({"date": {"t": 1}})", "date", kUnchanged},
    // Dictionary: an object only.
    {R"({"dict": {"a": [1, {"b": null}]}})", "dict", R"({"a": [1, {"b": null}]})"},
    {R"({"dict": {}})", "dict", "{}"},
    {R"({"dict": [1]})", "dict", kUnchanged},
    {R"({"dict": "x"})", "dict", kUnchanged},
    // Nested record: a new record from an object.
    {R"({"item": {"name": "n"}})", "item", R"({"name": "n", "count": 0})"},
    {R"({"item": {"id": 3, "count": "4"}})", "item", R"({"id": "3", "count": 4})"},
    {R"({"item": "x"})", "item", kUnchanged},
    {R"({"item": [{"name": "n"}]})", "item", kUnchanged},
    // List of records: a new list; elements that are not objects are skipped.
    {R"({"items": []})", "items", "[]"},
    {R"({"items": [{"name": "a"}, {"count": 2}]})", "items", R"([{"name": "a", "count": 0}, {"count": 2}])"},
    {R"({"items": [{"name": "a"}, 3, null, "x", [], {}]})", "items", R"([{"name": "a", "count": 0}, {"count": 0}])"},
    {R"({"items": {"name": "a"}})", "items", kUnchanged},
    {R"({"items": "a"})", "items", kUnchanged},
    // List of plain values: elements unchanged.
    {R"({"values": []})", "values", "[]"},
    {R"({"values": ["a", 1, true, 2.5, null, {"k": "v"}]})", "values", R"(["a", 1, true, 2.5, null, {"k": "v"}])"},
    {R"({"values": "a"})", "values", kUnchanged},
    // objectId from "id".
    {R"({"id": 17})", "id", R"("17")"},
    {R"({"id": "abc"})", "id", R"("abc")"},
    {R"({"id": 1.5})", "id", R"("1.5")"},
    {R"({"id": null})", "id", kUnchanged},
    {R"({"id": {"x": 1}})", "id", kUnchanged},
};

// Texts are read as numbers from their leading part, so "3.9" gives 3 and "abc" gives 0. Values
// out of range stop at the limit: 5000000000 in a 32-bit field becomes 2147483647. An object or
// array given to a text or number field leaves it as it was.
TEST(RecordFilling, FollowsTheRulesForEveryKind) {
    for (const FillCase& c : kFillCases) {
        // Both starts are needed: with the default one, a kept value shows as a key that stays
        // missing; with the seeded one, as the old value still being there.
        for (const Probe& start : {Probe{}, seeded()}) {
            SCOPED_TRACE(std::string(c.object) + (start.objectId ? " into a seeded record" : " into a default record"));
            // Works on a copy, because the untouched start is needed for the expected result.
            Probe filled = start;
            filled.fill(Json::parse(c.object));
            Json expected = start.toDictionary();
            // For " -12abc" in n64 the seeded record's 5 becomes -12, and the remaining keys must
            // match the seed exactly.
            if (c.expected) expected[c.field] = Json::parse(c.expected);
            EXPECT_EQ(filled.toDictionary(), expected);
        }
    }
}

TEST(RecordFilling, AnythingButAnObjectGivesTheDefaultRecord) {
    // The array holding a valid object is included to show that a record isn't unpacked from a
    // list.
    for (const char* value : {"null", "[]", "[{\"text\": \"a\"}]", "\"text\"", "3", "true"}) {
        SCOPED_TRACE(value);
        EXPECT_TRUE(Probe::fromJson(Json::parse(value)) == Probe{});
        // fromJson hides the difference between bad input and an empty object; fromJsonObject is
        // the call that reports it, by returning nothing.
        EXPECT_FALSE(Probe::fromJsonObject(Json::parse(value)).has_value());
        Probe s = seeded();
        s.fill(Json::parse(value));
        // Filling from a value of the wrong type must not reset what the record already holds.
        EXPECT_TRUE(s == seeded());
    }
    // An empty object is still an object, so it gives a record with defaults and not an absent
    // one.
    EXPECT_TRUE(Probe::fromJsonObject(Json::object()).has_value());
}

TEST(RecordFilling, ANewNestedRecordOrListReplacesTheOldOne) {
    Probe p = seeded();
    p.fill(Json::parse(R"({"item": {"count": 9}, "items": [{"count": 8}]})"));
    ASSERT_TRUE(p.item && p.items);
    EXPECT_FALSE(p.item->name.has_value());  // not merged into the seeded item
    EXPECT_EQ(p.item->count, 9);
    // Appending to the seeded list would give two elements here.
    ASSERT_EQ(p.items->size(), 1u);
    EXPECT_EQ((*p.items)[0].count, 8);
}

TEST(RecordFilling, AValueNestedTooDeeplyIsNotTaken) {
    // Plain values are copied and written recursively, so their depth is bounded.
    const auto nested = [](int depth) {
        // Gives as many arrays inside one another as depth says; a depth of 2 gives [[]].
        std::string text;
        for (int i = 0; i < depth; ++i) text += "[";
        for (int i = 0; i < depth; ++i) text += "]";
        return Json::parse(text);
    };
    Probe p;
    // Sixty levels must be accepted. The exact limit isn't fixed by this test, just that it lies
    // above this and below 100000.
    p.fill(Json{{"dict", {{"a", nested(60)}}}, {"values", Json::array({nested(60)})}});
    EXPECT_TRUE(p.dict.has_value());
    EXPECT_TRUE(p.values.has_value());

    // Built by moves only: copying such a value would itself recurse 100000 deep.
    Json object = Json::object();
    object["dict"]["a"] = nested(100000);
    object["values"] = nested(100000);
    // A list of records is read element by element, so the depth does no harm: the outer array has
    // one element, itself an array, and that is skipped like any other non-object.
    object["items"] = nested(100000);
    object["text"] = nested(100000);
    Probe deep;
    deep.fill(object);
    // The deep values are refused whole and not cut off at the limit, so the fields stay absent.
    EXPECT_TRUE(deep.dict == std::nullopt && deep.values == std::nullopt && !deep.text);
    ASSERT_TRUE(deep.items.has_value());  // the list is taken; its one element is not an object
    EXPECT_TRUE(deep.items->empty());
}

TEST(RecordWriting, DictionaryFormLeavesAbsentValuesOut) {
    // The numbers appear as zeros because they can't be absent; the six optional fields and the id
    // leave no key.
    EXPECT_EQ(Probe{}.toDictionary(), Json::parse(R"({"n64": 0, "n32": 0, "dbl": 0.0, "flt": 0.0, "yes": 0})"));

    Probe p;
    p.objectId = "7";
    // An empty text is a value that has been set, so it is written, unlike an absent one.
    p.text = "";
    p.yes = true;
    // An empty list is likewise written as [], and the default item below as an object with just
    // its count. The date and dict fields stay unset and so are missing from the expected object.
    p.items.emplace();
    p.values.emplace();
    p.item.emplace();
    EXPECT_EQ(p.toDictionary(), Json::parse(R"({"id": "7", "text": "", "n64": 0, "n32": 0, "dbl": 0.0,
        "flt": 0.0, "yes": 1, "item": {"count": 0}, "items": [], "values": []})"));
}

TEST(RecordWriting, FullFormHasEveryFieldAndNoId) {
    // Absent values are written as "" whatever their kind, lists and nested records included.
    EXPECT_EQ(Probe{}.toFullDictionary(), Json::parse(R"({"text": "", "n64": 0, "n32": 0, "dbl": 0.0,
        "flt": 0.0, "yes": 0, "date": "", "dict": "", "item": "", "items": "", "values": ""})"));

    Json full = seeded().toFullDictionary();
    EXPECT_FALSE(full.contains("id"));
    EXPECT_EQ(full["item"], Json::parse(R"({"name": "i", "count": 1})"));
    // The seeded element gave no count, so its default of 0 is written: nested records go out with
    // their numbers as well.
    EXPECT_EQ(full["items"], Json::parse(R"([{"name": "a", "count": 0}])"));
    EXPECT_EQ(full["yes"], 1);

    // Read back, the full form gives the record without its id; absent texts come back empty.
    Probe expected = seeded();
    // The full form has no "id", so the record read back can't have one either.
    expected.objectId.reset();
    EXPECT_TRUE(Probe::fromJson(full) == expected) << Probe::fromJson(full).toDictionary();
    // A default record doesn't come back the same. The "" is a valid text and is taken, while the
    // item and the list refuse it as the wrong type and stay absent.
    const Probe fromEmpty = Probe::fromJson(Probe{}.toFullDictionary());
    EXPECT_EQ(fromEmpty.text, "");
    EXPECT_FALSE(fromEmpty.item.has_value());
    EXPECT_FALSE(fromEmpty.items.has_value());
}

TEST(RecordValues, CopiesAreIndependent) {
    Probe a = seeded();
    Probe b = a;
    // The three changes reach into a list, a JSON object and a nested record, the places where a
    // shallow copy would share data with the original.
    b.values->emplace_back(std::string("w"));
    // json() gives access to the stored value itself, so this assignment changes b directly.
    b.dict->json()["k"] = 2;
    b.items->front().name = "changed";
    EXPECT_EQ(a.values->size(), 1u);
    EXPECT_EQ(a.dict->json()["k"], 1);
    EXPECT_EQ(a.items->front().name, "a");
    EXPECT_FALSE(a == b);
}

TEST(RecordValues, JsonValueText) {
    // Text and number give the same result, so a caller needn't know which of the two the JSON
    // held.
    EXPECT_EQ(records::JsonValue("12").text(), "12");
    EXPECT_EQ(records::JsonValue(Json(12)).text(), "12");
    // Objects and null have no text form and give no value, which differs from an empty text.
    EXPECT_FALSE(records::JsonValue(Json::object()).text().has_value());
    EXPECT_FALSE(records::JsonValue().text().has_value());
}

TEST(RecordDate, ReadsDateTextsAndKeepsOtherValuesRaw) {
    using namespace std::chrono;
    // Builds a UTC time point, so the expected times don't depend on the time zone of the machine.
    const auto at = [](int y, unsigned m, unsigned d, int h, int mi, int s, int ms = 0) {
        return records::RecordDate::Time(sys_days(year(y) / month(m) / day(d))) + hours(h) + minutes(mi) + seconds(s) +
               milliseconds(ms);
    };
    struct Case {
        const char* text;
        std::optional<records::RecordDate::Time> time;
    };
    // An offset is subtracted to reach UTC: 10:20:30+08:00 is 02:20:30, and 01:00:00-0130 is
    // 02:30:00. In the /Date(...)/ form the number is already UTC milliseconds, so +0800 shifts
    // nothing. A date must exist and fill the whole text: 2015 has no February 29, and trailing
    // words are refused.
    const Case cases[] = {
        {"2015-03-02 10:20:30", at(2015, 3, 2, 10, 20, 30)},
        {"2015/03/02 10:20", at(2015, 3, 2, 10, 20, 0)},
        {"2015-03-02T10:20:30.25Z", at(2015, 3, 2, 10, 20, 30, 250)},
        {"2015-03-02T10:20:30+08:00", at(2015, 3, 2, 2, 20, 30)},
        {"2015-03-02 01:00:00-0130", at(2015, 3, 2, 2, 30, 0)},
        {"2016-02-29", at(2016, 2, 29, 0, 0, 0)},
        {"/Date(1425270000000)/", at(2015, 3, 2, 4, 20, 0)},
        {"/Date(1425270000000+0800)/", at(2015, 3, 2, 4, 20, 0)},
        {"2015-02-29", std::nullopt},
        {"2015-03-02 24:00:00", std::nullopt},
        {"2015-03-02 10:20:30 extra", std::nullopt},
        {"2015-3-2", std::nullopt},
        {"/Date(abc)/", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(records::RecordDate::parse(c.text), c.time);
        // A text that can't be read as a date still gives a present field. The raw value is kept
        // as it came and just time() is empty, so writing the record loses nothing.
        const auto date = Probe::fromJson(Json{{"date", c.text}}).date;
        ASSERT_TRUE(date.has_value());
        EXPECT_EQ(date->raw().json(), c.text);
        EXPECT_EQ(date->time(), c.time);
    }
    // A bare number is kept raw and isn't taken as a timestamp, although the same moment in
    // milliseconds inside /Date(...)/ is read.
    EXPECT_FALSE(records::RecordDate(records::JsonValue(Json(1425270000))).time().has_value());
}

}  // namespace record_mapping_test
