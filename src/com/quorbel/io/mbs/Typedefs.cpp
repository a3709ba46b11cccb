/*
 * Builds the single registry of record types for the mbs files. The first call to get() constructs
 * it, the constructor starts registration, and addTypes() runs add() for each record class, which
 * initializes the class's type and appends it to the shared types list. A record's place in that
 * list carries meaning, so the sequence of calls is part of the file format and not a matter of
 * style.
 */
#include "com/quorbel/io/mbs/Typedefs.h"

#include "com/quorbel/io/mbs/MbsActorInstance.h"
#include "com/quorbel/io/mbs/MbsActorType.h"
#include "com/quorbel/io/mbs/MbsAnimShape.h"
#include "com/quorbel/io/mbs/MbsAnimation.h"
#include "com/quorbel/io/mbs/MbsAtlas.h"
#include "com/quorbel/io/mbs/MbsAttribute.h"
#include "com/quorbel/io/mbs/MbsAttributeDef.h"
#include "com/quorbel/io/mbs/MbsAutotileFormat.h"
#include "com/quorbel/io/mbs/MbsBackground.h"
#include "com/quorbel/io/mbs/MbsBlank.h"
#include "com/quorbel/io/mbs/MbsBlock.h"
#include "com/quorbel/io/mbs/MbsCircle.h"
#include "com/quorbel/io/mbs/MbsCollisionGroup.h"
#include "com/quorbel/io/mbs/MbsCollisionPair.h"
#include "com/quorbel/io/mbs/MbsCollisionShape.h"
#include "com/quorbel/io/mbs/MbsColorBackground.h"
#include "com/quorbel/io/mbs/MbsCorners.h"
#include "com/quorbel/io/mbs/MbsCustomBlock.h"
#include "com/quorbel/io/mbs/MbsEvent.h"
#include "com/quorbel/io/mbs/MbsFont.h"
#include "com/quorbel/io/mbs/MbsGame.h"
#include "com/quorbel/io/mbs/MbsGradientBackground.h"
#include "com/quorbel/io/mbs/MbsHingeJoint.h"
#include "com/quorbel/io/mbs/MbsImageBackground.h"
#include "com/quorbel/io/mbs/MbsInteractiveLayer.h"
#include "com/quorbel/io/mbs/MbsJoint.h"
#include "com/quorbel/io/mbs/MbsLayer.h"
#include "com/quorbel/io/mbs/MbsMapElement.h"
#include "com/quorbel/io/mbs/MbsMusic.h"
#include "com/quorbel/io/mbs/MbsPoint.h"
#include "com/quorbel/io/mbs/MbsPolyRegion.h"
#include "com/quorbel/io/mbs/MbsPolygon.h"
#include "com/quorbel/io/mbs/MbsRegion.h"
#include "com/quorbel/io/mbs/MbsResource.h"
#include "com/quorbel/io/mbs/MbsScene.h"
#include "com/quorbel/io/mbs/MbsSceneHeader.h"
#include "com/quorbel/io/mbs/MbsShape.h"
#include "com/quorbel/io/mbs/MbsSlidingJoint.h"
#include "com/quorbel/io/mbs/MbsSnippet.h"
#include "com/quorbel/io/mbs/MbsSnippetDef.h"
#include "com/quorbel/io/mbs/MbsSprite.h"
#include "com/quorbel/io/mbs/MbsStickJoint.h"
#include "com/quorbel/io/mbs/MbsTerrainRegion.h"
#include "com/quorbel/io/mbs/MbsTile.h"
#include "com/quorbel/io/mbs/MbsTileset.h"
#include "com/quorbel/io/mbs/MbsWireframe.h"

namespace com::quorbel::io::mbs {

namespace {
// Initializes T's type before reading recordType(), so the list receives the pointer as it stands
// after initialization. The list holds plain pointers, and nothing here frees them.
template <class T>
void add(std::vector<::mbs::core::MbsType*>& types) {
    T::initializeType();
    types.push_back(T::recordType());
}
}  // namespace

// The static local is set on the first call only, and C++ makes that initialization thread-safe.
// The object is never deleted here, so the pointer stays usable even while other statics are being
// destroyed at exit.
Typedefs* Typedefs::get() {
    static Typedefs* instance = new Typedefs();
    return instance;
}

Typedefs::Typedefs() { registerTypes(); }

// The order fixes the typecodes stored in every file: append only, and change HASH with it.
void Typedefs::addTypes() {
    add<MbsResource>(types);
    add<MbsBackground>(types);
    add<MbsCustomBlock>(types);
    // Fourth in the sequence: a type inserted ahead of it would push this one and the 42 after it
    // one place down. It is the element type of the blanks list in MbsCustomBlock yet follows that
    // record, so the sequence is not sorted by dependency.
    add<MbsBlank>(types);
    add<MbsFont>(types);
    add<MbsMusic>(types);
    add<MbsActorType>(types);
    add<MbsSprite>(types);
    add<MbsAnimation>(types);
    add<MbsAnimShape>(types);
    add<MbsGame>(types);
    add<MbsAtlas>(types);
    add<MbsCollisionShape>(types);
    add<MbsCollisionGroup>(types);
    add<MbsCollisionPair>(types);
    add<MbsSceneHeader>(types);
    add<MbsTileset>(types);
    add<MbsTile>(types);
    add<MbsScene>(types);
    add<MbsActorInstance>(types);
    // Despite the similar names, this record and MbsGradientBackground derive directly from
    // MbsObject, while MbsImageBackground is an MbsLayer and MbsBackground an MbsResource.
    add<MbsColorBackground>(types);
    add<MbsGradientBackground>(types);
    add<MbsLayer>(types);
    add<MbsInteractiveLayer>(types);
    add<MbsImageBackground>(types);
    add<MbsJoint>(types);
    add<MbsStickJoint>(types);
    add<MbsHingeJoint>(types);
    add<MbsSlidingJoint>(types);
    add<MbsRegion>(types);
    add<MbsTerrainRegion>(types);
    add<MbsPoint>(types);
    // Has no fields of its own but still takes a place, so dropping it would shift every later
    // type.
    add<MbsShape>(types);
    add<MbsCircle>(types);
    add<MbsPolygon>(types);
    add<MbsPolyRegion>(types);
    add<MbsWireframe>(types);
    add<MbsSnippetDef>(types);
    add<MbsAttributeDef>(types);
    add<MbsBlock>(types);
    add<MbsEvent>(types);
    add<MbsSnippet>(types);
    add<MbsAttribute>(types);
    add<MbsMapElement>(types);
    add<MbsAutotileFormat>(types);
    // The 46th and last entry; a new record type goes after it.
    add<MbsCorners>(types);
}

}  // namespace com::quorbel::io::mbs
