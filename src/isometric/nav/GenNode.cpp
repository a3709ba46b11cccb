/*
 * Keeps a graph node's links and answers reads of its search values (g, f, parent, step) from one
 * of two places: the node's own set, or the record that its graph's index holds from the last
 * search. Sequence numbers drawn from the GAStar counter decide between them, so the later writer
 * wins. Edits to the links report to GAStar once an index has held the node, because the index
 * works from a copy that would otherwise go stale. The registration at the end opens the same
 * state to access by name, and its setters for links, place and owner send that report too.
 */
#include "isometric/nav/GenNode.h"

#include "isometric/nav/GenConnection.h"
#include "isometric/nav/GAStar.h"
#include "isometric/nav/GenGraph.h"
#include "isometric/nav/GenGraphIndex.h"
#include "isometric/core/IsoFields.h"
#include "isometric/core/IsoErrors.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <algorithm>

// A freed node's links read as none: the searches' copies must not follow them.
GenNode::~GenNode() {
    // A null home_ means no index holds this node; otherwise its number is handed back while the
    // node still exists.
    if (home_) home_->release(indexNo_);
    noteLinksChanged();
}

// Only what a copy has held can make one stale: the graphs built and thrown away by the renderer's
// and the clipper's sorts never move the counter.
void GenNode::noteLinksChanged() const {
    if (searchIndexed_) GAStar::linksChanged();
}

double GenNode::searchNumber(bool wantF) const {
    GenGraphIndex* ix = home_;
    // A tie goes to the node's own values. If the node was written at 7 and the index has results
    // from 9, the record is read; a write after that takes 10, and own_ answers until a newer
    // search.
    if (!ix || ix->resultsSeq <= ownSeq_) return wantF ? own_.f : own_.g;
    // Postponed work has to run before entered() and the record are consulted. It sits after the
    // sequence test, so reading a node's own values does not set it off.
    if (ix->deferred) ix->runDeferred();
    if (!ix->entered(indexNo_)) return 0;  // the graph's search since did not reach it, or a reset
    const auto& rec = ix->record[std::size_t(indexNo_)];
    return wantF ? rec.f : rec.g;
}

// Makes the same choice as searchNumber, but once for all four values, so the set returned comes
// from a single source.
GenNode::SearchValues GenNode::searchValues() const {
    GenGraphIndex* ix = home_;
    if (!ix || ix->resultsSeq <= ownSeq_) return own_;
    if (ix->deferred) ix->runDeferred();
    if (!ix->entered(indexNo_)) return {};
    const auto& rec = ix->record[std::size_t(indexNo_)];
    SearchValues v;
    v.g = rec.g;
    v.f = rec.f;
    // A negative parent number means the record names no parent. The via index is then not used,
    // and both parent and step stay empty.
    if (rec.parent >= 0) {
        v.parent = ix->weak[std::size_t(rec.parent)];
        v.step = ix->link[rec.via];
    }
    return v;
}

// Replaces all four values at once, so a caller that changes one must pass the other three as they
// read now. Raising the counter before taking it puts this write after whatever drew a number
// earlier.
void GenNode::writeSearch(const SearchValues& v) {
    own_ = v;
    ownSeq_ = ++GAStar::state().searchSeq;
}

void GenNode::settle() {
    if (!home_) return;
    // searchValues() still needs home_ and indexNo_, so the values are copied out before the
    // number is released and both are cleared.
    writeSearch(searchValues());
    home_->release(indexNo_);
    home_ = nullptr;
    indexNo_ = -1;
}

std::shared_ptr<GenConnection> GenNode::connectTo(const std::shared_ptr<GenNode>& node, double cost,
                                                  std::int32_t color) {
    const auto mine = owner.lock();
    const auto theirs = node ? node->owner.lock() : nullptr;
    // Two nodes without a graph compare equal, since both locks give null, so links can be made
    // before the nodes are added. A null node counts as having no graph and is reported if this
    // node has one.
    if (mine != theirs) IsoErrors::report("GN00", "nodeA nodeB Graph Mismatch");
    auto con = std::make_shared<GenConnection>(node, cost, color);
    connections.push_back(con);
    noteLinksChanged();
    return con;
}

bool GenNode::uniqueConnectTo(const std::shared_ptr<GenNode>& node, double cost) {
    // False means either that this node already had the link or that a new one was made; true
    // means the target links back. With only A to B present, A.uniqueConnectTo(B) gives false and
    // B.uniqueConnectTo(A) gives true, and neither adds a link.
    if (getConnectionToNode(node)) return false;
    if (node) {
        const auto me = static_cast<const GenNode*>(this);
        for (const auto& con : node->connections) {
            auto t = con ? con->to.lock() : nullptr;
            if (t && t.get() == me) return true;
        }
    }
    connections.push_back(std::make_shared<GenConnection>(node, cost));
    noteLinksChanged();
    return false;
}

std::shared_ptr<GenConnection> GenNode::getConnectionTo(std::int32_t row, std::int32_t column) const {
    for (const auto& con : connections) {
        // The lock keeps the target alive while its place is read, and a connection whose target
        // is gone is passed over.
        auto t = con ? con->to.lock() : nullptr;
        if (t && t->r == row && t->c == column) return con;
    }
    return nullptr;
}

std::shared_ptr<GenConnection> GenNode::getConnectionToNode(const std::shared_ptr<GenNode>& node) const {
    for (const auto& con : connections) {
        if (con && con->to.lock() == node) return con;
    }
    return nullptr;
}

void GenNode::deleteConnectionTo(std::int32_t row, std::int32_t column) {
    auto con = getConnectionTo(row, column);
    if (!con) return;
    // The local pointer keeps the connection alive after it leaves the list, so it can still be
    // destroyed. The search cannot miss, as the pointer came from this same list.
    connections.erase(std::find(connections.begin(), connections.end(), con));
    con->destroy();
    noteLinksChanged();
}

void GenNode::destroy() {
    activeConnection.reset();
    parent.reset();
    // The loop walks a copy because a node linked to itself would have deleteConnectionTo erase
    // from connections in the middle of the walk.
    const auto list = connections;
    for (const auto& con : list) {
        if (auto t = con ? con->to.lock() : nullptr) t->deleteConnectionTo(r, c);
    }
    connections.clear();
    for (const auto& con : list) {
        if (con) con->destroy();
    }
    noteLinksChanged();
}

namespace {

// A field whose write by name also tells the searches' copies.
template <class F, class Read, class Write>
void notedField(platform::core::ClassBuilder<GenNode>& c, const char* name, Read read, Write write) {
    // The report follows the write and is sent even when the value is the same, as nothing is
    // compared.
    c.classInfo().addField(
        name, [read](platform::core::Object& o) { return read(static_cast<GenNode&>(o)); },
        [write](platform::core::Object& o, const platform::core::Dynamic& v) {
            write(static_cast<GenNode&>(o), v);
            static_cast<GenNode&>(o).noteLinksChanged();
        });
}

template <class F>
void plainNotedField(platform::core::ClassBuilder<GenNode>& c, const char* name, F GenNode::*member) {
    // The member pointer is captured by value, so the accessors stay usable after this call
    // returns.
    notedField<F>(
        c, name, [member](GenNode& n) { return platform::core::toDynamic(n.*member); },
        [member](GenNode& n, const platform::core::Dynamic& v) { n.*member = platform::core::fromDynamic<F>(v); });
}

// A working value of the search reached by name as the plain value.
template <class T, int Slot>
void searchField(platform::core::ClassBuilder<GenNode>& c, const char* name, SearchField<GenNode, T, Slot> GenNode::*member) {
    c.classInfo().addField(
        name,
        [member](platform::core::Object& o) {
            return platform::core::toDynamic((static_cast<GenNode&>(o).*member).value());
        },
        [member](platform::core::Object& o, const platform::core::Dynamic& v) {
            // The assignment goes through the field's own operator and sends no link report,
            // because a search value is neither a link nor a place.
            static_cast<GenNode&>(o).*member = platform::core::fromDynamic<T>(v);
        });
}

}  // namespace

ORVINT_REGISTER_CLASS(GenNode, "GenNode", platform::core::Object) {
    c.constructor<std::int32_t, std::int32_t>();
    plainNotedField(c, "r", &GenNode::r);
    plainNotedField(c, "c", &GenNode::c);
    c.field("name", &GenNode::name);
    plainNotedField(c, "connections", &GenNode::connections);
    // The owner is held weakly, so it is locked for reading, and a graph already freed reads as
    // null.
    notedField<std::weak_ptr<GenGraph>>(
        c, "owner", [](GenNode& n) { return platform::core::Dynamic(n.owner.lock()); },
        [](GenNode& n, const platform::core::Dynamic& v) { n.owner = v.getObjectAs<GenGraph>(); });
    searchField(c, "g", &GenNode::g);
    searchField(c, "f", &GenNode::f);
    // Registered by hand because the parent is a weak link: reading gives the node itself, or null
    // once it is gone.
    c.classInfo().addField(
        "parent", [](platform::core::Object& o) { return platform::core::Dynamic(static_cast<GenNode&>(o).parent.lock()); },
        [](platform::core::Object& o, const platform::core::Dynamic& v) {
            static_cast<GenNode&>(o).parent = std::weak_ptr<GenNode>(v.getObjectAs<GenNode>());
        });
    searchField(c, "activeConnection", &GenNode::activeConnection);
    isometric_fields::linkField(c, "doorway", &GenNode::doorway);
    notedField<GenLink<VGraphNode>>(
        c, "vgNode", [](GenNode& n) { return isometric_fields::Linked<GenLink<VGraphNode>>::to(n.vgNode); },
        [](GenNode& n, const platform::core::Dynamic& v) {
            n.vgNode = isometric_fields::Linked<GenLink<VGraphNode>>::from(v);
        });
    isometric_fields::linkField(c, "sector", &GenNode::sector);
    isometric_fields::linkField(c, "sc", &GenNode::sc);
    c.field("markLevel", &GenNode::markLevel)
        .field("depth", &GenNode::depth)
        .field("color", &GenNode::color)
        .rawMethod("connectTo",
                   [](GenNode& n, platform::core::DynamicArray& args) {
                       // A link to nothing by name is a script's slip: refused, not made.
                       auto to = !args.empty() ? args[0].getObjectAs<GenNode>() : nullptr;
                       if (!to) {
                           TRACE_CLASS("GenNode", "connectTo: argument 1 is not a GenNode; nothing done");
                           return platform::core::Dynamic();
                       }
                       // A missing cost counts as 0, and a missing or null color becomes -1, the
                       // default of the typed method. A call with a node and 2 links at cost 2
                       // with color -1.
                       const double cost = args.size() > 1 ? args[1].numberOrZero() : 0.0;
                       const auto color =
                           args.size() > 2 && !args[2].isNull() ? platform::core::fromDynamic<std::int32_t>(args[2]) : -1;
                       return platform::core::Dynamic(n.connectTo(to, cost, color));
                   })
        .rawMethod("uniqueConnectTo",
                   [](GenNode& n, platform::core::DynamicArray& args) {
                       auto to = !args.empty() ? args[0].getObjectAs<GenNode>() : nullptr;
                       // A refused call answers false, just as a newly made link does, so the
                       // trace line is what tells them apart.
                       if (!to) {
                           TRACE_CLASS("GenNode", "uniqueConnectTo: argument 1 is not a GenNode; nothing done");
                           return platform::core::Dynamic(false);
                       }
                       return platform::core::Dynamic(n.uniqueConnectTo(to, args.size() > 1 ? args[1].numberOrZero() : 0.0));
                   })
        .method("getConnectionTo", &GenNode::getConnectionTo)
        .method("getConnectionToNode", &GenNode::getConnectionToNode)
        .method("connectionTo", &GenNode::connectionTo)
        .method("isConnectedTo", &GenNode::isConnectedTo)
        .method("deleteConnectionTo", &GenNode::deleteConnectionTo)
        .method("destroy", &GenNode::destroy);
}
