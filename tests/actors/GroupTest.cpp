// Runtime groups: identity, the list in order of addition, and removal of every entry.
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/Group.h"
#include "platform/core/ClassRegistry.h"

#include <gtest/gtest.h>

using com::quorbel::ActorPtr;
using com::quorbel::models::Actor;
using com::quorbel::models::actor::Group;

TEST(Group, IdentityIsBuiltOnce) {
    Group actors(3, "Actors");
    EXPECT_EQ(actors.sID, "[Group 3,Actors]");
    EXPECT_EQ(actors.toString(), "[Group 3,Actors]");
    EXPECT_EQ(Group(-2, "Regions").toString(), "[Group -2,Regions]");
    actors.ID = 4;
    actors.name = "Other";
    EXPECT_EQ(actors.toString(), "[Group 3,Actors]");
}

TEST(Group, AddKeepsOrderAndDuplicatesRemoveTakesEveryEntry) {
    auto a = std::make_shared<Actor>(), b = std::make_shared<Actor>(), c = std::make_shared<Actor>();
    Group g(3, "Actors");
    g.addChild(a);
    g.addChild(b);
    g.addChild(a);
    EXPECT_EQ(g.list, (std::vector<ActorPtr>{a, b, a}));

    g.removeChild(c);  // not listed
    g.removeChild(nullptr);
    EXPECT_EQ(g.list, (std::vector<ActorPtr>{a, b, a}));
    g.removeChild(a);
    EXPECT_EQ(g.list, std::vector<ActorPtr>{b});
    g.removeChild(b);
    EXPECT_TRUE(g.list.empty());
    g.removeChild(b);
    EXPECT_TRUE(g.list.empty());
}

// Scripts and the authoring tool reach these classes by name; the registry's start-up check
// needs every base registered before a class names it.
TEST(Group, ActorResourceClassesAreRegisteredByName) {
    for (const char* name : {"com.quorbel.models.Resource", "com.quorbel.models.actor.Sprite",
                             "com.quorbel.models.actor.ActorType", "com.quorbel.models.actor.Animation",
                             "com.quorbel.models.actor.Group"}) {
        EXPECT_NE(platform::core::ClassRegistry::find(name), nullptr) << name;
    }
    EXPECT_NO_THROW(platform::core::ClassRegistry::check());
}
