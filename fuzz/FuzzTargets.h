#pragma once

#include <cstddef>
#include <cstdint>

// The entry points of the fuzz targets: each takes one input of any bytes and must return without a
// crash, a hang or a read outside its buffers. The fuzzers call them under AddressSanitizer; the corpus
// replay test calls them on every kept input.
namespace fuzz {

// A tax-service file read as the check and the load read it: header, documents, attributes, amounts.
int taxFileReader(const std::uint8_t* data, std::size_t size);
// A local filter of list windows, parsed.
int filterExpression(const std::uint8_t* data, std::size_t size);
// A report template's XML, read and, when it reads, written back and read again.
int templateXml(const std::uint8_t* data, std::size_t size);

} // namespace fuzz
