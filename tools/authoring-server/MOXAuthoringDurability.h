#pragma once
// How far an answered write is kept when the machine fails (SQLite's synchronous setting in WAL mode).
enum class MOXAuthoringDurability {
  Full,    // synced at every commit: survives a process crash, an OS crash and a power loss
  Normal,  // synced at checkpoints: survives a process crash; an OS crash or power loss may lose the last commits
};
