#pragma once

#include <cstdint>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine {

// What a back-end holds of the meshes and textures it was given: each is sent once and again only when
// its version (or, for a reused object slot, its generation) has moved on. Entries that went unused for
// a while, and textures that were destroyed, are released, so dropped or rebuilt data does not pile up.
// The map's nodes of released entries are kept for the next ones: an effect whose mesh comes back after a
// pause costs an upload but no allocation.
template <class Handle>
class UploadCache {
public:
    static constexpr uint64_t kUnusedFramesBeforeRelease = 300;

    struct Entry {
        Handle handle{};
        uint32_t generation = 0;
        uint32_t version = 0;
        uint64_t lastUsedFrame = 0;
        bool isObject = false;  // keyed by an object slot, so it can be checked for liveness
    };

    // `upload` says whether the data has to be sent now.
    Entry& Use(const Mesh& mesh, uint64_t frame, bool& upload) {
        return Use(mesh.id(), 0, mesh.version, frame, false, upload);
    }
    Entry& Use(const Texture& texture, uint64_t frame, bool& upload) {
        return Use(texture.InstanceSlot(), texture.InstanceGeneration(), texture.version, frame, true,
                   upload);
    }

    template <class Release>
    void ReleaseStale(uint64_t frame, Release&& release) {
        for (auto it = entries_.begin(); it != entries_.end();) {
            const Entry& entry = it->second;
            const bool gone =
                entry.isObject && !ObjectSlots::IsAlive(static_cast<uint32_t>(it->first), entry.generation);
            if (gone || frame - entry.lastUsedFrame > kUnusedFramesBeforeRelease) {
                release(it->second.handle);
                const auto next = std::next(it);
                spare_.push_back(entries_.extract(it));
                it = next;
            } else {
                ++it;
            }
        }
    }

    template <class Release>
    void Clear(Release&& release) {
        for (auto& [key, entry] : entries_) release(entry.handle);
        entries_.clear();
    }

    size_t size() const { return entries_.size(); }

private:
    Entry& Use(uint64_t key, uint32_t generation, uint32_t version, uint64_t frame, bool isObject,
               bool& upload) {
        auto found = entries_.find(key);
        const bool added = found == entries_.end();
        if (added && !spare_.empty()) {
            auto node = std::move(spare_.back());
            spare_.pop_back();
            node.key() = key;
            node.mapped() = Entry{};
            found = entries_.insert(std::move(node)).position;
        } else if (added) {
            found = entries_.try_emplace(key).first;
        }
        Entry& entry = found->second;
        upload = added || entry.generation != generation || entry.version != version;
        entry.generation = generation;
        entry.version = version;
        entry.lastUsedFrame = frame;
        entry.isObject = isObject;
        return entry;
    }

    std::unordered_map<uint64_t, Entry> entries_;
    std::vector<typename std::unordered_map<uint64_t, Entry>::node_type> spare_;
};

}  // namespace engine
