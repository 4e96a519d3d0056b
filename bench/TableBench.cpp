// Laying out a table, which happens again on every change of a cell: a square
// grid of shapes with a nested 2 x 2 table in every tenth cell, from 10 x 10
// to the largest grid of 99 x 99. The complexity line says how the time grows
// with the number of cells.
#include "model/content/table/Table.h"
#include "model/core/QELMain.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

CQELObject* Shape(int width, int height) {
    auto* object = new CQELObject;
    auto* geometry = new CQELGeometry;
    geometry->SetBoundRect(RECT{-width / 2, -height / 2, width - width / 2, height - height / 2});
    object->SetGeometry(geometry);
    return object;
}

CQELObject* NestedTable() {
    auto* object = new CQELObject;
    auto* table = new CQELTable;
    object->SetGeometry(table);
    for (int i = 0; i < table->GetCellCount(); ++i)
        table->SetCell(i, Shape(8 + i, 6), false);
    table->RecalcBounds();
    return object;
}

// An empty `side` x `side` table in its page object. `fixed` lays it out
// with stored sizes, which sizes the nested tables from their own columns
// and rows in a second pass.
CQELTable* EmptyTable(int side, bool fixed) {
    auto* owner = new CQELObject;
    auto* table = new CQELTable;
    owner->SetGeometry(table);
    table->SetGridSize(side, side, false);
    if (fixed)
        table->SetTableFlags(table->GetTableFlags() | CQELTable::kFixedSize);
    return table;
}

// The object of cell `index`: a nested table in every tenth cell, else a
// shape of one of a few sizes.
CQELObject* CellObject(int index) {
    return index % 10 == 0 ? NestedTable() : Shape(10 + index % 7, 12 + index % 5);
}

CQELTable* BuildTable(int side, bool fixed) {
    CQELTable* table = EmptyTable(side, fixed);
    for (int i = 0; i < table->GetCellCount(); ++i)
        table->SetCell(i, CellObject(i), false);
    return table;
}

// The number of cells, for the complexity line and beside the time.
void CountCells(benchmark::State& state, int side) {
    state.SetComplexityN(side * side);
    state.counters["cells"] = side * side;
}

void TableRecalcBounds(benchmark::State& state, bool fixed) {
    CQELMain::ResetModelForTests();
    const int side = int(state.range(0));
    CQELTable* table = BuildTable(side, fixed);
    for (auto _ : state) {
        table->RecalcBounds();
        benchmark::DoNotOptimize(table->GetBoundRect());
    }
    CountCells(state, side);
    CQELMain::ResetModelForTests();
}

void TableRecalcBoundsAutomatic(benchmark::State& state) {
    TableRecalcBounds(state, false);
}

void TableRecalcBoundsFixed(benchmark::State& state) {
    TableRecalcBounds(state, true);
}

// Filling an empty table cell by cell as the editing commands do, each
// SetCell laying the table out again: N cells, N layouts.
void TableFillCellByCell(benchmark::State& state) {
    CQELMain::ResetModelForTests();
    const int side = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        CQELTable* table = EmptyTable(side, true);
        std::vector<CQELObject*> objects;
        for (int i = 0; i < table->GetCellCount(); ++i)
            objects.push_back(CellObject(i));
        state.ResumeTiming();
        for (int i = 0; i < table->GetCellCount(); ++i)
            table->SetCell(i, objects[size_t(i)], true);
        benchmark::DoNotOptimize(table->GetBoundRect());
        state.PauseTiming();
        CQELMain::ResetModelForTests();
        state.ResumeTiming();
    }
    CountCells(state, side);
}

// A deep copy of the table, as copying its page object makes: every cell
// object is copied into the new table's cells.
void TableDeepCopy(benchmark::State& state) {
    CQELMain::ResetModelForTests();
    const int side = int(state.range(0));
    CQELTable* table = BuildTable(side, true);
    table->RecalcBounds();
    for (auto _ : state) {
        auto* copy = new CQELTable(*table, true);
        benchmark::DoNotOptimize(copy->GetBoundRect());
        state.PauseTiming();
        delete copy;
        state.ResumeTiming();
    }
    CountCells(state, side);
    CQELMain::ResetModelForTests();
}

// Deleting a table's page object and then the table, which its cell objects
// kept while they named it, as a deletion in the editor does: every object
// in the cells goes, nested tables and their cells included.
void TableDelete(benchmark::State& state) {
    CQELMain::ResetModelForTests();
    const int side = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        CQELTable* table = BuildTable(side, true);
        table->RecalcBounds();
        CQELObject* owner = table->GetOwnerObject();
        state.ResumeTiming();
        // The table outlives its object while its cell objects name it.
        delete owner;
        if (CQELGeometry::GetAt(table->GetRegistryIndex()) == table)
            delete table;
        state.PauseTiming();
        CQELMain::ResetModelForTests();
        state.ResumeTiming();
    }
    CountCells(state, side);
}

// Closing a project that holds one table: the reset deletes every object and
// then every geometry.
void TableProjectReset(benchmark::State& state) {
    CQELMain::ResetModelForTests();
    const int side = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        BuildTable(side, true)->RecalcBounds();
        state.ResumeTiming();
        CQELMain::ResetProject(1);
    }
    CountCells(state, side);
    CQELMain::ResetModelForTests();
}

// The grid sides measured: from 10 x 10 to the largest grid of 99 x 99.
void AllSides(benchmark::internal::Benchmark* benchmark) {
    for (int side : {10, 20, 40, 50, 70, 99})
        benchmark->Arg(side);
}

// The sides without 50 x 50, for the benchmarks whose set-up is slow.
void FewerSides(benchmark::internal::Benchmark* benchmark) {
    for (int side : {10, 20, 40, 70, 99})
        benchmark->Arg(side);
}

} // namespace

BENCHMARK(TableRecalcBoundsAutomatic)
    ->Apply(AllSides)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(TableRecalcBoundsFixed)
    ->Apply(AllSides)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(TableFillCellByCell)
    ->Apply(FewerSides)
    ->Complexity(benchmark::oNSquared)
    ->Unit(benchmark::kMillisecond);
// Few iterations and no 99 x 99: deleting a copy, outside the timing, costs
// far more than making it, as every deleted object and geometry still walks
// the whole object and geometry tables.
BENCHMARK(TableDeepCopy)
    ->Iterations(3)
    ->Arg(10)
    ->Arg(20)
    ->Arg(40)
    ->Arg(70)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(TableDelete)
    ->Iterations(2)
    ->Apply(FewerSides)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(TableProjectReset)
    ->Iterations(2)
    ->Apply(FewerSides)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
