// The module rendered ahead on a thread of its own, for the outputs that
// render on the show thread (the capture device, No Sound). From the moment
// a module starts, the thread renders its blocks in order, each with the
// row it plays, into a fixed ring, as far ahead as the ring holds; the
// renderer takes them one by one where it would have rendered them itself,
// so the stream and its rows stay the same frame for frame. The sample
// channels are still mixed by the renderer. Nothing waits but a side that
// has nothing to do: the thread on a full ring or no module, the renderer
// on an empty ring. A build without threads (WebAssembly) never opens it.
#pragma once

#include <cstdint>

#include "sound/module_player.h"

namespace sound {

// The show thread: the thread is made, idle; false when it cannot be (the
// renderer then renders the blocks itself).
bool OpenAhead();
// The thread ended; the module, if any, is left alone.
void CloseAhead();
bool AheadOpen();
// The show thread, nothing rendering the module: the thread renders it on,
// from its current position, stereo (heard) or the clock alone.
void StartAhead(Module* module, uint32_t mixingRate, bool heard);
// The show thread: the thread no longer touches the module once this
// returns; the blocks rendered ahead are dropped.
void StopAhead();
// The renderer: the next block into `block` (kBlockFrames stereo frames),
// waiting for it if need be; returns its row as RenderModuleBlock does.
uint32_t TakeAheadBlock(int16_t* block);
// The renderer: blocks rendered and not yet taken, up to AheadCapacity()
// (the benchmark fills the ring before it measures).
uint32_t AheadBlocksReady();
uint32_t AheadCapacity();

}  // namespace sound
