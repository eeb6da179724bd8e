// Undo and redo steps of the sticker board.
#include "photo/sticker_history.h"

#include <algorithm>

namespace kivo {

namespace {

// Keeps the board's steps in one list split by done_: those before it can be undone, those from it
// on redone. Recording cuts off the redo part. Record and Clear return stickers without destroying
// them, which is left to the caller. References that have gone null are skipped, and a sticker is
// listed once however many steps name it.
void AddNames(const StickerStep& step, std::vector<Node*>& into) {
    for (const StickerChange& c : step.changes)
        if (Node* n = c.sticker.get(); n && std::find(into.begin(), into.end(), n) == into.end())
            into.push_back(n);
}

}  // namespace

StickerPose PoseOf(Node& sticker) {
    StickerPose pose{sticker.localPosition, sticker.localScale, {}, {1, 1, 1}};
    if (Node* picture = sticker.GetChild(0)) {
        pose.turn = picture->localRotation;
        pose.pictureScale = picture->localScale;
    }
    return pose;
}

void ApplyPose(Node& sticker, const StickerPose& pose) {
    sticker.localPosition = pose.position;
    sticker.localScale = pose.scale;
    if (Node* picture = sticker.GetChild(0)) {
        picture->localRotation = pose.turn;
        picture->localScale = pose.pictureScale;
    }
}

std::vector<Node*> StickerHistory::Record(StickerStep step) {
    std::vector<Node*> dropped, kept;
    for (std::size_t i = done_; i < steps_.size(); ++i) AddNames(steps_[i], dropped);
    steps_.resize(done_);
    steps_.push_back(std::move(step));
    done_ = steps_.size();
    for (const StickerStep& s : steps_) AddNames(s, kept);
    // With steps A, B, C and done_ at 1, recording D drops B and C; a sticker that A or D also
    // names is not returned.
    std::erase_if(dropped, [&](Node* n) { return std::find(kept.begin(), kept.end(), n) != kept.end(); });
    return dropped;
}

const StickerStep* StickerHistory::Undo() {
    // The pointer leads into steps_, so it holds only until the next Record or Clear.
    return canUndo() ? &steps_[--done_] : nullptr;
}

const StickerStep* StickerHistory::Redo() {
    return canRedo() ? &steps_[done_++] : nullptr;
}

std::vector<Node*> StickerHistory::Clear() {
    std::vector<Node*> named;
    for (const StickerStep& s : steps_) AddNames(s, named);
    steps_.clear();
    done_ = 0;
    return named;
}

}  // namespace kivo
