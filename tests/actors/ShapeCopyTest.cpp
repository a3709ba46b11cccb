// Copies of Box2D shapes by kind: each kind a region or a dynamic tile takes comes back as a shape
// of its own with the same geometry; a chain, whose copy would share its vertex buffer, does not.
#include "com/quorbel/models/physics/ShapeCopy.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace {

using com::quorbel::models::physics::copyShape;

// The geometry the library keeps of a shape, as one comparable list of numbers.
std::vector<float> geometry(const b2Shape& s) {
    std::vector<float> out{float(s.GetType()), s.m_radius};
    switch (s.GetType()) {
        case b2Shape::e_circle: {
            const auto& c = static_cast<const b2CircleShape&>(s);
            out.insert(out.end(), {c.m_p.x, c.m_p.y});
            break;
        }
        case b2Shape::e_polygon: {
            const auto& p = static_cast<const b2PolygonShape&>(s);
            out.push_back(float(p.m_count));
            for (int i = 0; i < p.m_count; ++i) {
                out.insert(out.end(), {p.m_vertices[i].x, p.m_vertices[i].y, p.m_normals[i].x, p.m_normals[i].y});
            }
            out.insert(out.end(), {p.m_centroid.x, p.m_centroid.y});
            break;
        }
        case b2Shape::e_edge: {
            const auto& e = static_cast<const b2EdgeShape&>(s);
            out.insert(out.end(), {e.m_vertex0.x, e.m_vertex1.x, e.m_vertex1.y, e.m_vertex2.x, e.m_vertex2.y,
                                   e.m_vertex3.x, float(e.m_oneSided)});
            break;
        }
        default: break;
    }
    return out;
}

TEST(ShapeCopy, EachKindABodyTakesIsCopiedWhole) {
    b2CircleShape circle;
    circle.m_radius = 1.5f;
    circle.m_p.Set(2, -3);
    b2PolygonShape box;
    box.SetAsBox(2, 1, b2Vec2(1, 1), 0.5f);
    b2EdgeShape edge;
    edge.SetOneSided(b2Vec2(-1, 0), b2Vec2(0, 0), b2Vec2(4, 1), b2Vec2(5, 1));
    for (const b2Shape* shape : std::initializer_list<const b2Shape*>{&circle, &box, &edge}) {
        SCOPED_TRACE(int(shape->GetType()));
        const auto copy = copyShape(*shape);
        ASSERT_TRUE(copy);
        EXPECT_NE(copy.get(), shape);
        EXPECT_EQ(geometry(*copy), geometry(*shape));
    }
}

TEST(ShapeCopy, AChainIsNotCopied) {
    b2ChainShape chain;
    const b2Vec2 v[3] = {b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(1, 1)};
    chain.CreateLoop(v, 3);
    EXPECT_EQ(copyShape(chain), nullptr);
}

}  // namespace
