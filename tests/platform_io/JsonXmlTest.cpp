/*
 * Checks JSON and XML parsing, both for what is accepted and for the wording and place of the
 * errors. JSON is parsed in two modes: the lenient one reports where content after the value
 * starts, and the strict one raises for it. Most tests are tables run through one loop, where a
 * null expectation stands for acceptance in the strict JSON table and for an error in the XML text
 * table. Errors begin with the source name the caller passed in.
 */
#include "platform/io/Json.h"
#include "platform/io/Xml.h"

#include "platform/core/Error.h"

#include <gtest/gtest.h>

using platform::core::Error;
using platform::io::Json;
using platform::io::Xml;

TEST(Json, TrailingContentTable) {
    struct Case {
        std::string text;
        // Byte offset of the first non-blank content after the value. In {"a":"}"} x the brace
        // inside the string does not end the object, which closes at 8, so x is at 10. A leading
        // byte order mark counts: 3 bytes, {} and a space put z at 6.
        std::size_t trailingAt;  // npos: none
    } cases[] = {
        {R"({"a":1})", std::string::npos},
        {"{\"a\":1}  \n", std::string::npos},
        {R"({"a":"}"} x)", 10},
        {R"([1,[2,"]"]]tail)", 11},
        {"12 34", 3},
        {"1e5e", 3},
        {"-0.5,", 4},
        {"true false", 5},
        {"null}", 4},
        {R"("a\"b" c)", 7},
        {"\xEF\xBB\xBF{} z", 6},
        // The tokenizer takes a NUL byte for the end of the text; it is trailing content all the same.
        {std::string("{}\0x", 4), 2},
        {std::string("[1] \0", 5), 4},
    };
    for (auto& c : cases) {
        auto parsed = Json::parse(c.text, false);
        EXPECT_EQ(parsed.trailingAt, c.trailingAt) << c.text;
        if (c.trailingAt == std::string::npos) {
            EXPECT_NO_THROW(Json::parse(c.text, true)) << c.text;
        } else {
            EXPECT_THROW(Json::parse(c.text, true), Error) << c.text;
        }
    }
}

TEST(Json, KeepsIntVsFloatAndMemberOrder) {
    auto v = Json::parse(R"({"z":1,"a":1.0,"m":2.5})", true).value;
    EXPECT_TRUE(v["z"].is_number_integer());
    EXPECT_TRUE(v["a"].is_number_float());
    std::vector<std::string> keys;
    for (auto& [k, _] : v.items()) keys.push_back(k);
    // Members come back in text order, not sorted, and 1.0 keeps its fraction when dumped, so a
    // parse and dump leaves this text unchanged.
    EXPECT_EQ(keys, (std::vector<std::string>{"z", "a", "m"}));
    EXPECT_EQ(Json::dump(v), R"({"z":1,"a":1.0,"m":2.5})");
}

TEST(Json, ErrorsNameTheSource) {
    for (std::string text : {"", "   ", "{", "{\"a\":}", "x"}) {
        // Broken or empty text raises in both modes; leniency covers only what follows a complete
        // value.
        for (bool strict : {false, true}) {
            try {
                Json::parse(text, strict, "config/game-config.json");
                ADD_FAILURE() << text;
            } catch (const Error& e) {
                // Finding the prefix with rfind at position 0 is a starts-with test.
                EXPECT_EQ(std::string(e.what()).rfind("config/game-config.json: ", 0), 0u) << e.what();
            }
        }
    }
}

TEST(Json, StrictErrorsSayWhatAndWhere) {
    const std::size_t max = Json::MAX_DEPTH;
    // Wraps a 0 in depth levels. With the limit at 256, the opener that breaks it is number 257:
    // column 257 for "[", and 256 * 5 + 1 = 1281 for the five-character {"k": form. The
    // 10000-level rows report the same first offender however deep the text goes on.
    auto nest = [](std::size_t depth, const std::string& open, const std::string& close) {
        std::string s;
        for (std::size_t i = 0; i < depth; ++i) s += open;
        s += "0";
        for (std::size_t i = 0; i < depth; ++i) s += close;
        return s;
    };
    const struct {
        std::string text;
        const char* says;  // null: accepted
    } cases[] = {
        {nest(max, "[", "]"), nullptr},
        {nest(max + 1, "[", "]"), "f: values nested deeper than 256 levels at line 1, column 257; flatten"},
        {nest(10000, "[", "]"), "f: values nested deeper than 256 levels at line 1, column 257"},
        {nest(max, "{\"k\":", "}"), nullptr},
        {nest(10000, "{\"k\":", "}"), "f: values nested deeper than 256 levels at line 1, column 1281"},
        // Brackets inside strings do not count.
        {"[\"" + std::string(300, '[') + "\"]", nullptr},
        {"{}\n  garbage", "f: \"garbage\" after the JSON value at line 2, column 3; the text holds one value"},
        {std::string("{}\0{}", 5), "f: a NUL byte after the JSON value at line 1, column 3"},
        {std::string("[1,\0 2]", 7), "f: a NUL byte at line 1, column 4; JSON text holds none"},
        {std::string("[\"a\0\"]", 6), "f: a NUL byte at line 1, column 4"},
        {std::string("[1,\x01]", 5), "f: parse error at line 1, column 4"},
    };
    for (const auto& c : cases) {
        // Shortened because some of the texts run to tens of thousands of characters.
        SCOPED_TRACE(c.text.substr(0, 40));
        try {
            Json::parse(c.text, true, "f");
            EXPECT_EQ(c.says, nullptr) << "accepted";
        } catch (const Error& e) {
            // Must stop the test here, as a null says cannot be passed to find below.
            ASSERT_NE(c.says, nullptr) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

TEST(Json, ObjectsOfManyMembersKeepOrderAndTheLastOfANameTwice) {
    std::string text = "{";
    const int n = 50000;
    for (int i = 0; i < n; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    // Repeats past the linear-search threshold, and in a small object.
    text += R"("k3":"three","k49999":"last","small":{"a":1,"b":2,"a":3}})";
    const auto v = Json::parse(text, true).value;
    // The 50000 numbered names plus "small" make 50001; the two repeated names add nothing. A
    // repeat keeps the member's first place and takes the last value, so k3 is still fourth but
    // now holds "three".
    ASSERT_EQ(v.size(), n + 1u);
    auto it = v.begin();
    EXPECT_EQ(it.key(), "k0");
    std::advance(it, 3);
    EXPECT_EQ(it.key(), "k3");
    EXPECT_EQ(it.value(), "three");
    EXPECT_EQ(v["k49999"], "last");
    EXPECT_EQ(Json::dump(v["small"]), R"({"a":3,"b":2})");
    EXPECT_EQ((--v.end()).key(), "small");
}

TEST(Xml, ParsesAndWalks) {
    auto doc = Xml::parse(R"(<lib a="1" b="x &amp; y"><!-- c --><item name=" spaced "/>text<i2/></lib>)");
    // The node is a handle into the document, so doc has to outlive root and its children.
    auto root = doc->document_element();
    EXPECT_STREQ(root.name(), "lib");
    EXPECT_STREQ(root.attribute("b").value(), "x & y");
    std::vector<std::string> children;
    for (auto child : root.children()) {
        // The comment and the loose text are children too, and are skipped here by type.
        if (child.type() == pugi::node_element) children.push_back(child.name());
    }
    EXPECT_EQ(children, (std::vector<std::string>{"item", "i2"}));
    EXPECT_STREQ(root.child("item").attribute("name").value(), " spaced ");
}

TEST(Xml, InnerTextTable) {
    struct Case {
        const char* xml;
        // One text or CDATA node gives its content unchanged, and no node gives an empty string.
        // Two pieces are an error, even when they are adjacent as in a followed by CDATA b. The
        // single-space row relies on the parse keeping whitespace-only text, which pugixml drops
        // by default.
        const char* text;  // null: an error
    } cases[] = {
        {"<n> two words </n>", " two words "},
        {"<n> </n>", " "},
        {"<n><![CDATA[<raw>]]></n>", "<raw>"},
        {"<n/>", ""},
        {"<n>a<b/>c</n>", nullptr},
        {"<n>a<![CDATA[b]]></n>", nullptr},
    };
    for (auto& c : cases) {
        auto doc = Xml::parse(c.xml);
        if (c.text) {
            EXPECT_EQ(Xml::innerText(doc->document_element()), c.text) << c.xml;
        } else {
            EXPECT_THROW(Xml::innerText(doc->document_element()), Error) << c.xml;
        }
    }
}

TEST(Xml, MalformedRaises) {
    // Besides bad markup, text without a root element counts as malformed, which covers the empty
    // string and "just text".
    for (const char* text : {"<a><b></a>", "", "just text", "<a x=1/>"}) {
        try {
            Xml::parse(text, "assets/data/x.xml");
            ADD_FAILURE() << text;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()).rfind("assets/data/x.xml: ", 0), 0u) << e.what();
        }
    }
}
