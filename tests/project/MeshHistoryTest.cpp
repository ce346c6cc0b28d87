// Undo and redo over project snapshots, and the unsaved-changes mark.
#include "project/MeshHistory.h"

#include <gtest/gtest.h>

#include <string>

namespace quelvane {
namespace {

TEST(MeshHistory, UndoesAndRedoesInOrder) {
  TMeshHistory h("a");
  h.Record("b");
  h.Record("c");
  ASSERT_TRUE(h.CanUndo());
  EXPECT_EQ(*h.Undo(), "b");
  EXPECT_EQ(*h.Undo(), "a");
  EXPECT_EQ(h.Undo(), nullptr);
  EXPECT_EQ(*h.Redo(), "b");
  EXPECT_EQ(*h.Redo(), "c");
  EXPECT_EQ(h.Redo(), nullptr);
  EXPECT_EQ(h.Current(), "c");
}

TEST(MeshHistory, ANewChangeDropsTheRedoSteps) {
  TMeshHistory h("a");
  h.Record("b");
  h.Record("c");
  h.Undo();
  h.Record("d");
  EXPECT_FALSE(h.CanRedo());
  EXPECT_EQ(*h.Undo(), "b");
}

TEST(MeshHistory, AnUnchangedSnapshotIsNoStep) {
  // A click that selects a point records the same bytes: nothing to undo.
  TMeshHistory h("a");
  h.Record("a");
  EXPECT_FALSE(h.CanUndo());
  h.Record("b");
  h.Record("b");
  EXPECT_EQ(*h.Undo(), "a");
}

TEST(MeshHistory, EachStepKeepsItsDocument) {
  // Opening a file whose bytes equal the project's is still a step: undoing
  // it brings back the project the bytes belonged to.
  TMeshHistory h("a", TMeshHistory::DefaultSteps, 1);
  h.Record("b", 1);
  h.Record("b", 2);
  ASSERT_TRUE(h.CanUndo());
  h.Record("c", 2);
  EXPECT_EQ(h.CurrentDocument(), 2u);
  EXPECT_EQ(*h.Undo(), "b");
  EXPECT_EQ(h.CurrentDocument(), 2u);
  EXPECT_EQ(*h.Undo(), "b");
  EXPECT_EQ(h.CurrentDocument(), 1u);
  EXPECT_EQ(*h.Undo(), "a");
  EXPECT_EQ(h.CurrentDocument(), 1u);
  EXPECT_EQ(*h.Redo(), "b");
  EXPECT_EQ(*h.Redo(), "b");
  EXPECT_EQ(h.CurrentDocument(), 2u);
}

TEST(MeshHistory, KeepsTheNewestSteps) {
  TMeshHistory h("0", 100);
  for (int i = 1; i <= 150; ++i) h.Record(std::to_string(i));
  int undone = 0;
  while (h.Undo()) ++undone;
  EXPECT_EQ(undone, 100);
  EXPECT_EQ(h.Current(), "50");
}

TEST(MeshHistory, ModifiedFollowsTheBytesSinceTheLastSave) {
  TMeshHistory h("a");
  EXPECT_FALSE(h.Modified());
  h.Record("b");
  EXPECT_TRUE(h.Modified());
  h.Undo();
  EXPECT_FALSE(h.Modified()) << "undone back to the saved bytes";
  h.Redo();
  h.MarkClean();
  EXPECT_FALSE(h.Modified());
  h.Undo();
  EXPECT_TRUE(h.Modified()) << "undone past the save";
}

}  // namespace
}  // namespace quelvane
