// Message queues: a bounded ring of fixed-size messages.
#include "standin/gui/msgq.h"

#include <cstring>
#include <new>
#include <vector>

// Fixed-size messages are copied byte for byte in and out of one flat block of capacity times size
// bytes, used as a ring. Posting writes behind the newest message and taking reads at the head, so
// messages leave in the order they came. A full queue refuses a message instead of overwriting an
// older one.
struct MsgQueue {
    int32_t capacity;
    int32_t size;
    int32_t head = 0;
    int32_t count = 0;
    std::vector<unsigned char> slots;
};

HOST_API MsgQueue* msgQCreate(int32_t count, int32_t size, int32_t) {
    if (count <= 0 || size <= 0 || count > 65536 || size > 65536) return nullptr;
    auto* queue = new (std::nothrow) MsgQueue{count, size, 0, 0, {}};
    if (!queue) return nullptr;
    queue->slots.resize(static_cast<size_t>(count) * static_cast<size_t>(size));
    return queue;
}

HOST_API int32_t msgQDelete(MsgQueue* queue) {
    delete queue;
    return 0;
}

HOST_API int32_t msgQInfoGet(MsgQueue* queue) { return queue ? queue->count : -1; }

namespace standin {

bool msgQPost(MsgQueue* queue, const void* message) {
    if (!queue || !message || queue->count == queue->capacity) return false;
    // The first free slot, wrapped round the end: with capacity 4, head 3 and count 2, (3 + 2) % 4
    // gives slot 1.
    const int32_t slot = (queue->head + queue->count) % queue->capacity;
    std::memcpy(&queue->slots[static_cast<size_t>(slot) * queue->size], message, queue->size);
    ++queue->count;
    return true;
}

bool msgQTake(MsgQueue* queue, void* message) {
    if (!queue || !message || queue->count == 0) return false;
    std::memcpy(message, &queue->slots[static_cast<size_t>(queue->head) * queue->size], queue->size);
    queue->head = (queue->head + 1) % queue->capacity;
    --queue->count;
    return true;
}

int32_t msgQMessageSize(const MsgQueue* queue) { return queue ? queue->size : 0; }

}  // namespace standin
