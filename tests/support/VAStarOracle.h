// The cell graph's list search written out plainly (a linear scan of the open list for the lowest
// f, list membership for open and closed), the yardstick the heap search is held to.
#pragma once

#include "isometric/map/VGraph.h"
#include "isometric/map/VGraphConnection.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/map/VGraphTools.h"
#include "isometric/map/VAStar.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace testsupport {

// The list search as written, kept as the oracle of the heap search. NaN step costs are skipped
// and a missing start gives no path, as the heap search does.

struct VAStarListSearch {
    static VGraphNode* run(VGraph& g, int r1, int c1, int r2, int c2) {
        std::vector<VGraphNode*> open, closed;
        g.resetVAStar();
        VGraphNode* s = g.nodeAt(r1, c1).get();
        if (!s) return nullptr;
        open.push_back(s);
        s->g = 0;
        s->f = VAStar::costEstimate(r1, c1, r2, c2, g.norm);
        while (!open.empty()) {
            VGraphNode* cur = open[0];
            for (VGraphNode* n : open) {
                if (n->f < cur->f) cur = n;
            }
            if (cur->r == r2 && cur->c == c2) return cur;
            open.erase(std::find(open.begin(), open.end(), cur));
            closed.push_back(cur);
            for (const auto& k : cur->connections) {
                auto nb = k->to.lock();
                if (!nb) continue;
                if (std::find(closed.begin(), closed.end(), nb.get()) != closed.end()) continue;
                const double t = cur->g + k->cost;
                if (std::isnan(t)) continue;
                const bool inOpen = std::find(open.begin(), open.end(), nb.get()) != open.end();
                if (inOpen && t >= nb->g) continue;
                if (!inOpen) open.push_back(nb.get());
                nb->parent = std::static_pointer_cast<VGraphNode>(cur->shared_from_this());
                nb->activeConnection = k;
                nb->g = t;
                nb->f = t + VAStar::costEstimate(nb->r, nb->c, r2, c2, g.norm);
            }
        }
        return nullptr;
    }
};

}  // namespace testsupport
