/*
 * Turns a StatsRecord into its fixed byte image and back. encode() and decode() each hand
 * forEachField a functor that takes an offset and a field; Writer and Reader choose by field type
 * in the same way, so a change to one needs its mirror in the other.
 */
#include "record/stats_record.h"

#include <cstring>

#include "record/record_layout.h"

namespace tallyx {
namespace {

using layout::encodedSize;
using layout::forEachField;
using layout::kIsInteger;

struct Writer {
  RecordBytes& bytes;
  template <class T>
  void operator()(std::size_t offset, const T& field) const {
    if constexpr (kIsInteger<T>) {
      // Unsigned, so a negative value goes out as two's complement: -2 in 16 bits becomes FE FF.
      auto value = static_cast<std::make_unsigned_t<T>>(field);
      for (std::size_t i = 0; i < sizeof(T); ++i) {
        bytes[offset + i] = static_cast<char>(value & 0xFF);
        value = static_cast<decltype(value)>(value >> 8);
      }
    } else if constexpr (std::is_same_v<typename T::value_type, char>) {
      std::memcpy(bytes.data() + offset, field.data(), field.size());
    } else {
      // The offset is this call's own copy, so advancing it through the elements leaves the
      // caller's untouched.
      for (const auto& element : field) {
        (*this)(offset, element);
        offset += encodedSize(element);
      }
    }
  }
};

struct Reader {
  const RecordBytes& bytes;
  template <class T>
  void operator()(std::size_t offset, T& field) const {
    if constexpr (kIsInteger<T>) {
      std::make_unsigned_t<T> value = 0;
      for (std::size_t i = sizeof(T); i-- > 0;) {
        // A plain char may be signed; without the uint8_t cast, a byte FF would widen to -1 and
        // overwrite the higher bytes already gathered.
        value = static_cast<decltype(value)>((value << 8) | static_cast<std::uint8_t>(bytes[offset + i]));
      }
      field = static_cast<T>(value);
    } else if constexpr (std::is_same_v<typename T::value_type, char>) {
      std::memcpy(field.data(), bytes.data() + offset, field.size());
    } else {
      for (auto& element : field) {
        (*this)(offset, element);
        offset += encodedSize(element);
      }
    }
  }
};

}  // namespace

RecordBytes encode(const StatsRecord& record) {
  RecordBytes bytes{};
  forEachField(record, Writer{bytes});
  return bytes;
}

StatsRecord decode(const RecordBytes& bytes) {
  StatsRecord record;
  forEachField(record, Reader{bytes});
  return record;
}

}  // namespace tallyx
