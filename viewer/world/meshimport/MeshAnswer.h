#pragma once
// The parser executable's answers on its standard output: a parsed mesh or the error that stopped it,
// in a compact binary form of this machine's byte order (both ends are the same build). One parser
// answers many requests, so each answer comes framed: a header with its length, then its bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/world/meshimport/MeshData.h"

namespace orvalis::viewer {

// Larger answers are refused before they are read in full.
inline constexpr std::size_t kMaxMeshAnswerBytes = std::size_t{128} << 20;

std::string EncodeMeshAnswer(const Result<MeshData>& parsed);

// Every count is checked against the bytes that remain before anything is allocated; an answer that
// is short, has trailing bytes or carries an unknown tag is an error. Error answers come back as the
// error they carry, with a bounded, single-line description.
Result<MeshData> DecodeMeshAnswer(std::string_view answer);

inline constexpr std::size_t kMeshAnswerHeaderBytes = 12;

std::string EncodeMeshAnswerHeader(std::size_t answerBytes);
// The header, then the answer.
std::string FrameMeshAnswer(std::string_view answer);
// The framed answer as pieces for one gathered write: the mesh's arrays stay where they are, the
// small fields between them are laid in `scratch`. Joined, they are
// FrameMeshAnswer(EncodeMeshAnswer(parsed)), without copying the arrays first.
std::vector<std::string_view> FramedMeshAnswerPieces(const Result<MeshData>& parsed, std::string& scratch);
// The answer length the header announces; an error when these bytes are no header.
Result<uint64_t> DecodeMeshAnswerHeader(std::string_view header);

} // namespace orvalis::viewer
