// What every page of a publish run asks about the project's behaviours as a
// whole: the behaviours that others chain to, the shadings behaviours use
// and the actions they start. A run that writes pages on several threads at
// once changes no behaviour while they run, so it gathers these once instead
// of every page walking every behaviour of the project.
#pragma once

#include <unordered_set>
#include <vector>

class CQELAction;
class CQELAttribute;
class CQELEvent;

struct BehaviourFacts {
    std::unordered_set<const CQELEvent*> chained;
    std::unordered_set<const CQELAction*> actions;
    // Each shading once, null included when a behaviour has none.
    std::vector<const CQELAttribute*> shadings;
};

// Gathers the facts; while the scope lives, nothing may change a behaviour.
// Made on the thread that starts the page threads, before it starts them.
class BehaviourFactsScope {
public:
    BehaviourFactsScope();
    ~BehaviourFactsScope();
    BehaviourFactsScope(const BehaviourFactsScope&) = delete;
    BehaviourFactsScope& operator=(const BehaviourFactsScope&) = delete;

private:
    BehaviourFacts m_facts;
    const BehaviourFacts* m_outer;
};

// The facts of the innermost live scope; null outside every scope, where
// the writers ask the behaviours themselves.
const BehaviourFacts* CurrentBehaviourFacts();
