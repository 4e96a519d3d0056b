// What a page's object list holds, gathered in one walk of the list so that
// the page writers' questions about the whole project's objects, geometries
// and components ("does this page use it?") need not walk the list each
// time. The page builds it while a query scope is open and drops it when its
// list changes; the answers are those of the walks they replace.
#pragma once

#include "platform/base/PointerMap.h"
#include "platform/base/PointerSet.h"

#include <vector>

class CQELAction;
class CQELAttribute;
class CQELEvent;
class CQELGeometry;
class CQELObject;
class CQELSound;

struct SceneQueryIndex {
    // Built for the list as it stands.
    bool built = false;
    // False when the list holds an empty or stale entry: the walks clean
    // those up as they meet them, so they answer instead.
    bool usable = false;
    // The listed objects themselves.
    PointerSet<const CQELObject*> listed;
    // The listed objects and every object inside a listed group or table,
    // however deep: no other object can be held by the list.
    PointerSet<const CQELObject*> held;
    // The listed objects' geometries, shadings (their actions' included),
    // behaviours, actions and sounds; null stands for an object without one.
    PointerSet<const CQELGeometry*> geometries;
    PointerSet<const CQELAttribute*> shadings;
    PointerSet<const CQELEvent*> behaviours;
    PointerSet<const CQELAction*> actions;
    PointerSet<const CQELSound*> sounds;
    // A listed object has a behaviour or an action, which may refer to any
    // geometry.
    bool anyBehaviourOrAction = false;
    // A listed object's geometry is a group or table: an object may then be
    // held by another listed object than itself.
    bool anyContainer = false;
    // For each object that a listed object's behaviour (its chain
    // included) or action names, the first list position naming it; for
    // each geometry that a listed behaviour's metamorph gives, the first
    // list position giving it.
    PointerMap<const void*, int> firstReferrer;
    PointerMap<const void*, int> firstGiver;

    // The shadings the page takes (ListTakenShadingIndices), once asked for
    // while the scope is open: a page's style sheet, definitions and script
    // data each ask. Kept apart from the sets above, as it needs no walk of
    // theirs; dropped with them when the list changes or the scope closes.
    bool takenShadingsKnown = false;
    bool takenShadingsListed = false;
    std::vector<int> takenShadings;

    // Everything, the taken shadings included.
    void Clear();
    // What a build of the index fills.
    void ClearSets();
};
