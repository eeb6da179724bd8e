// The board's undo and redo: every sticker action (add, move, pinch, turn, mirror, duplicate, bin) is one
// step holding, for each sticker it touched, its pose and whether it lay on the board before and after.
// A binned sticker is hidden rather than destroyed while a step still names it, so an undo can bring it
// back where it was.
#pragma once

#include <vector>

#include "host/math.h"
#include "host/node.h"

namespace kivo {

// Where a board sticker is, its size, and the turn and mirroring of its picture (its first child).
struct StickerPose {
    Vec3 position;
    Vec3 scale;
    Quat turn;
    Vec3 pictureScale{1, 1, 1};
    friend bool operator==(const StickerPose&, const StickerPose&) = default;
};

StickerPose PoseOf(Node& sticker);
void ApplyPose(Node& sticker, const StickerPose& pose);

struct StickerChange {
    Ref<Node> sticker;
    StickerPose before, after;
    bool onBoardBefore = true, onBoardAfter = true;
};

// One user action; `z` is the board's running turn angle, which a turn changes too.
struct StickerStep {
    std::vector<StickerChange> changes;
    float zBefore = 0, zAfter = 0;
};

class StickerHistory {
  public:
    // Adds a step after the current one; the steps that could have been redone are dropped, and the
    // stickers only they kept (hidden, off the board) are returned for destruction.
    std::vector<Node*> Record(StickerStep step);
    // The step to undo, or to redo, moving past it; none when there is none.
    const StickerStep* Undo();
    const StickerStep* Redo();
    bool canUndo() const { return done_ > 0; }
    bool canRedo() const { return done_ < steps_.size(); }
    // Every sticker a step names (for the board's clearing), then forgets all steps.
    std::vector<Node*> Clear();

  private:
    std::vector<StickerStep> steps_;
    std::size_t done_ = 0;  // steps_[0, done_) are done
};

}  // namespace kivo
