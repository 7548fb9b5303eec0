// The host's message queues: fixed-size messages between the GUI and a loop.
#pragma once

#include "host_types.h"

struct MsgQueue;  // opaque

// New queue of `count` messages of `size` bytes; the caller deletes it. Null on failure.
HOST_API MsgQueue* msgQCreate(int32_t count, int32_t size, int32_t flags);
HOST_API int32_t msgQDelete(MsgQueue* queue);  // 0
// Number of messages waiting in the queue, or -1 for a null queue.
HOST_API int32_t msgQInfoGet(MsgQueue* queue);
