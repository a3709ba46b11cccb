// Every operation of the facade by name, from the list in tests/data/facade/members.txt: called
// with arguments of its kinds, with none, with nulls, with objects of another class, with NaN
// and both infinities in every place, and past five parameters with one list. Nothing may throw
// and each result must be of the member's kind. The list and the registry must agree, so a
// member added later comes with its line. The six variables take any value the same way.
#include "../actor/IsoActorFixture.h"

#include "isometric/OrvintEngine.h"
#include "isometric/ui/VPrompt.h"
#include "isometric/world/VObject.h"
#include "../../support/TreePaths.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

using namespace isotest;
using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

// One parsed line of the list. params holds kind words such as int or actor, in call order, and
// line is the number the failure messages quote.
struct Member {
    std::string name;
    std::vector<std::string> params;
    std::string result;
    int line = 0;
};

// A line such as "f int float -> bool" gives name f, params {int, float} and result bool. If the
// file cannot be opened, the expectation fails and the list comes back empty, so the callers'
// loops run no calls.
std::vector<Member> readMembers() {
    std::ifstream in(std::string(ORVINT_TEST_DATA_DIR) + "/facade/members.txt");
    EXPECT_TRUE(in) << "tests/data/facade/members.txt";
    std::vector<Member> out;
    std::string text;
    // The counter is stepped in the loop header, so skipped blank and # lines still count and
    // m.line matches the file.
    for (int line = 1; std::getline(in, text); ++line) {
        if (text.empty() || text[0] == '#') continue;
        std::istringstream words(text);
        Member m;
        m.line = line;
        words >> m.name;
        // Words are kinds until the arrow, and whatever follows the result word is ignored.
        // Without an arrow every word lands in params and result stays empty, which the
        // expectation below reports.
        for (std::string w; words >> w;) {
            if (w == "->") {
                words >> m.result;
                break;
            }
            m.params.push_back(w);
        }
        EXPECT_FALSE(m.result.empty()) << "line " << line << ": no result kind";
        out.push_back(std::move(m));
    }
    return out;
}

// Matches a value against a kind word of the list. An unknown or misspelt result kind falls
// through to the last line and is false, so it fails the test instead of passing unnoticed.
bool ofKind(const Dynamic& v, const std::string& kind) {
    if (kind == "none") return v.isNull();
    if (kind == "bool") return v.isBool();
    if (kind == "int") return v.isInt();
    // An int passes as float too, because a whole result need not come back as a double.
    if (kind == "float") return v.isNumber();
    if (kind == "text") return v.isString();
    if (kind == "list") return v.isArray();
    // Null counts as an object, which lets a lookup that finds nothing answer with null.
    if (kind == "object") return v.isObject() || v.isNull();
    return kind == "any";
}

struct FacadeByName : IsoEngine {
    // The projection is copied last, so settle() goes back to what this set-up left and not to an
    // earlier state. The actor already exists here, as member initialisers run before the
    // constructor's body.
    FacadeByName() {
        IsometricFloor::initFloors(700);
        OrvintEngine::makeActorIsometric(actor, 0, imageType, false);
        saved = iso;
    }

    // Gives a fitting argument for a parameter kind. A kind without a branch of its own, such as
    // any, gets the int 1.
    Dynamic good(const std::string& kind) {
        if (kind == "int") return 2;
        if (kind == "float") return 1.5;
        if (kind == "bool") return true;
        if (kind == "text") return "probe";
        if (kind == "list") return Dynamic::array({1, 0.5});
        if (kind == "actor") return Dynamic(actor);
        if (kind == "type") return Dynamic(imageType);
        if (kind == "group") return Dynamic(actorsGroup);
        if (kind == "object") return Dynamic(std::make_shared<VObject>());
        return 1;
    }

    // Each member starts from the same projection and an empty error log, so that one member's
    // odd arguments (a grid of 2^31 levels asked for) do not become the next one's set-up.
    void settle() {
        // Only the projection and the error log go back. Whatever else a call changed, the shared
        // actor included, carries over to the next call.
        iso = saved;
        IsoErrors::reset();
    }

    ActorPtr actor = actorAt(40, 40);
    OrvintIsometric::State saved;
};

TEST_F(FacadeByName, TheListAndTheRegistryAgree) {
    const auto* info = platform::core::ClassRegistry::find("OrvintEngine");
    // An assertion and not an expectation, because the loops below dereference info.
    ASSERT_NE(info, nullptr);
    std::set<std::string> listed;
    for (const auto& m : readMembers()) {
        // insert() reports false for a name already in the set, which is how a duplicate line is
        // caught.
        EXPECT_TRUE(listed.insert(m.name).second) << m.name << " listed twice";
        EXPECT_TRUE(info->getStatic(m.name).isFunction()) << m.name << " (line " << m.line << ") is not registered";
    }
    // These statics are plain values, so they have no line in the list. The loop below checks that
    // they are not functions and then leaves them out of the comparison.
    const std::set<std::string> variables{"r17calls", "current_wall_id", "current_sub_id", "tp", "DLit", "memused"};
    for (const auto& name : info->staticNames()) {
        if (variables.count(name)) {
            EXPECT_FALSE(info->getStatic(name).isFunction()) << name;
            continue;
        }
        EXPECT_TRUE(listed.count(name)) << name << " is registered but has no line in members.txt";
    }
}

TEST_F(FacadeByName, EveryMemberTakesAnyArgumentsAndAnswersInItsKind) {
    const auto* info = platform::core::ClassRegistry::find("OrvintEngine");
    const Dynamic foreign(std::make_shared<VPrompt>("not what was asked for"));
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    for (const auto& m : readMembers()) {
        // One way of calling a member: the words for the failure message and the arguments to
        // pass.
        struct Road {
            const char* what;
            DynamicArray args;
        };
        std::vector<Road> roads;
        DynamicArray goodArgs, nulls, foreigners, nans, pluses, minuses;
        // Each list gets one entry per parameter, so these calls have the full argument count and
        // only the values are odd.
        for (const auto& kind : m.params) {
            goodArgs.push_back(good(kind));
            nulls.emplace_back();
            foreigners.push_back(foreign);
            nans.emplace_back(nan);
            pluses.emplace_back(inf);
            minuses.emplace_back(-inf);
        }
        roads.push_back({"its arguments", goodArgs});
        roads.push_back({"none", {}});
        roads.push_back({"nulls", nulls});
        roads.push_back({"other classes", foreigners});
        roads.push_back({"NaN", nans});
        roads.push_back({"+inf", pluses});
        roads.push_back({"-inf", minuses});
        // A member with eight parameters, for example, is called here with one argument: a list
        // holding its eight good values.
        if (m.params.size() > 5) roads.push_back({"one list", {Dynamic::array(goodArgs)}});
        for (auto& road : roads) {
            // Declared inside the loop so that a call that throws leaves a null here, not the
            // answer of the call before.
            Dynamic result;
            EXPECT_NO_THROW(result = info->callStatic(m.name, road.args)) << m.name << " with " << road.what;
            EXPECT_TRUE(ofKind(result, m.result))
                << m.name << " with " << road.what << " gave " << result.toString() << ", not " << m.result;
            // Runs after each road, not just after each member, so a projection changed by the
            // infinities cannot colour the next call.
            settle();
        }
    }
}

TEST_F(FacadeByName, TheSixVariablesTakeAnyValue) {
    const auto* info = platform::core::ClassRegistry::find("OrvintEngine");
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // None of these is a pool or a bitmap, so tp and DLit have to refuse or clear every one of
    // them.
    const Dynamic values[] = {Dynamic(),  Dynamic("text"), Dynamic(nan),       Dynamic(inf),
                              Dynamic(-inf), Dynamic(true), Dynamic::array({1}), Dynamic(std::make_shared<VPrompt>())};
    struct Variable {
        const char* name;
        const char* kind;
    };
    const Variable variables[] = {{"r17calls", "int"}, {"current_wall_id", "int"}, {"current_sub_id", "int"},
                                  {"tp", "object"},    {"DLit", "object"},         {"memused", "float"}};
    for (const auto& v : variables) {
        // The kind is checked once before the first write, so a wrong starting value is not blamed
        // on the writes.
        EXPECT_TRUE(ofKind(info->getStatic(v.name), v.kind)) << v.name;
        for (const auto& value : values) {
            EXPECT_NO_THROW(info->setStatic(v.name, value)) << v.name << " = " << value.toString();
            // A write must not change the variable's kind: after "text" is written to r17calls, it
            // still has to read as an int.
            EXPECT_TRUE(ofKind(info->getStatic(v.name), v.kind)) << v.name << " = " << value.toString();
        }
    }
    EXPECT_EQ(OrvintEngine::state().tp, nullptr) << "no value above was a pool";
    EXPECT_EQ(OrvintEngine::state().DLit, nullptr) << "no value above was a bitmap";
}

}  // namespace
