// The few elements of the project that a page's script data can name, for
// the writers that would otherwise ask the page about every object and
// geometry of the project in turn. Each list is a superset of what the
// writers keep and comes in registry order, so that walking it instead of
// the whole registry writes the same text. CQELScene::EnableQueryIndex(false)
// turns them off with the index: the writers then walk every element.
#pragma once

#include <vector>

class CQELScene;

// Registry indices, ascending, of the objects on the page's list and inside
// its groups and tables, however deep. False when the list holds an empty or
// stale entry: the writer then asks about every object, as the questions
// clean such entries up.
bool ListHeldObjectIndices(const CQELScene& page, std::vector<int>& indices);

// Registry indices, ascending, of the shadings that the objects on the
// page's list use (their actions' included) and of those any behaviour of
// the project uses: the shadings a page's style sheet, SVG definitions and
// script data take. False when the list holds an empty or stale entry, or
// when such a shading is not where the registry says.
bool ListTakenShadingIndices(const CQELScene& page, std::vector<int>& indices);
