// Planar and vertical movement of an isometric actor, and the map exits.
#include "isometric/VActor.h"

void VActor::xy_move_by(double, double, bool) {}
void VActor::XYAccelerate(double, double, double, double, double) {}
void VActor::XYDecelerate(double) {}
double VActor::velocity() const { return 0; }
void VActor::jump_to(double, double) {}
void VActor::z_move_by(double, bool) {}
