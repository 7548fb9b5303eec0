// Stand-in internals of message queues: how the toolkit posts into a queue
// and takes from it. The plug-in sees only host_msgq.h.
#pragma once

#include "host_msgq.h"

namespace standin {

// Copies one message of the queue's size in; false when the queue is full or null.
bool msgQPost(MsgQueue* queue, const void* message);
// Copies the oldest message out; false when the queue is empty or null.
bool msgQTake(MsgQueue* queue, void* message);
// Message size of a queue, 0 for null.
int32_t msgQMessageSize(const MsgQueue* queue);

}  // namespace standin
