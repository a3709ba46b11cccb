// Facing, proximity and the contact damage handlers of an isometric actor.
#include "isometric/VActor.h"

// Gives 0 whatever the direction field holds.
double VActor::facing_angle() const { return 0; }
void VActor::turn_by(double) {}
double VActor::angle_to(const VActorPtr&) const { return 0; }
// The three facing tests answer false for any target, null included, since the target is not read.
bool VActor::is_facing_h(const VActorPtr&, double) const { return false; }
bool VActor::is_facing_v(const VActorPtr&, double) const { return false; }
bool VActor::is_facing(const VActorPtr&, double, double) const { return false; }
// This 0 is fixed, not a measured contact: is_close_to answers false for the same pair.
double VActor::proximity_to(const VActorPtr&) const { return 0; }
double VActor::z_proximity_to(const VActorPtr&) const { return 0; }
bool VActor::is_close_to(const VActorPtr&, double) const { return false; }
bool VActor::is_close_to_object(const VActorPtr&) const { return false; }
// The contact handlers leave both actors unchanged.
void VActor::spikesInstaKill(const VActorPtr&) {}
void VActor::spikeDamage(const VActorPtr&) {}
void VActor::projectileDamage(const VActorPtr&) {}
