#pragma once
// The generator's two fixed images, 4096 × 4096 with x fastest: the detail heights and the
// texels. Only the 4000 × 4000 corner is ever written; the rest stays zero (height 0, black).
// Memory comes zeroed from the system, so pages the synthesis never touches cost nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "editor/texture/TexelColour.h"

namespace orvalis::editor {

inline constexpr int kBufferSide = 4096;
inline constexpr int kTextureSide = 4000;

inline constexpr size_t BufferIndex(int i, int j) { return size_t(i) + size_t(kBufferSide) * size_t(j); }

template <typename T> class ZeroedImage {
  public:
    ZeroedImage() : data_(static_cast<T*>(std::calloc(size_t(kBufferSide) * kBufferSide, sizeof(T)))) {
        if (!data_) throw std::bad_alloc();
    }
    T& at(int i, int j) { return data_.get()[BufferIndex(i, j)]; }
    const T& at(int i, int j) const { return data_.get()[BufferIndex(i, j)]; }
    T* row(int j) { return data_.get() + BufferIndex(0, j); }
    const T* row(int j) const { return data_.get() + BufferIndex(0, j); }

  private:
    struct Free {
        void operator()(T* p) const { std::free(p); }
    };
    std::unique_ptr<T, Free> data_;
};

using DetailHeightImage = ZeroedImage<float>;
using TexelImage = ZeroedImage<Texel>;

} // namespace orvalis::editor
