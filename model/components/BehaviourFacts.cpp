/*
 * Gathers the behaviour facts once and publishes them through one global pointer for as long as a
 * scope lives.
 */
#include "model/components/BehaviourFacts.h"

#include "model/components/QELEvent.h"

#include <unordered_set>

namespace {

// Set and cleared only while no page thread runs; the threads read it.
const BehaviourFacts* g_current = nullptr;

} // namespace

BehaviourFactsScope::BehaviourFactsScope() : m_outer(g_current) {
    m_facts.chained = CQELEvent::ChainedBehaviours();
    m_facts.actions = CQELEvent::ActionsOfBehaviours();
    std::unordered_set<const CQELAttribute*> seen;
    for (int i = 0; i < CQELEvent::GetCount(); ++i) {
        const CQELEvent* behaviour = CQELEvent::GetAt(i);
        // The insert succeeds only for a shading not met before, so the list keeps first-use order
        // without repeats.
        if (behaviour && seen.insert(behaviour->GetAttribute()).second)
            m_facts.shadings.push_back(behaviour->GetAttribute());
    }
    // Set last, once the facts are complete.
    g_current = &m_facts;
}

BehaviourFactsScope::~BehaviourFactsScope() {
    // Nested scopes must end in reverse order.
    g_current = m_outer;
}

const BehaviourFacts* CurrentBehaviourFacts() {
    return g_current;
}
