#pragma once
// Owning wrappers of the embedded interpreter's objects (namespace NPython).
//
// Each wrapper owns one reference to the object it holds and drops it when
// it goes. A wrapper made from a new reference (what a creating or calling
// function of the interpreter returns) takes it over; one made from a
// borrowed reference adds one first; copies add one. An empty wrapper (no
// object) is valid everywhere: every operation on it does nothing and answers
// 0, 0.0, false, an empty text or an empty wrapper.
//
// Only the Python worker thread uses these (see PyWorker.h). No operation
// throws or clears the interpreter's error indicator: a failure leaves an
// empty result and whatever error the interpreter set.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/Str.h"

struct _object; // the interpreter's PyObject

namespace NPython {

using PyObjectPtr = _object*;

class CPyObject {
public:
    CPyObject() = default;
    // Holds object; adds one reference when bAddRef is true and object is set.
    CPyObject(PyObjectPtr object, bool bAddRef);
    CPyObject(const CPyObject& other);
    CPyObject& operator=(const CPyObject& other);
    virtual ~CPyObject();

    PyObjectPtr Get() const { return m_object; }
    bool IsEmpty() const { return m_object == nullptr; }

protected:
    void Reset(PyObjectPtr object, bool bAddRef);

    PyObjectPtr m_object = nullptr;
};

// An int, or an instance of a subclass of int (True and False too).
class CPyInt : public CPyObject {
public:
    explicit CPyInt(std::int32_t value);
    explicit CPyInt(std::uint32_t value);
    explicit CPyInt(const CPyObject& object);
    // The value, or 0 when not accepted; a value outside 32 bits gives -1 and
    // leaves an OverflowError set.
    std::int32_t AsLong() const;
    std::uint32_t AsUnsignedLong() const;
};

// Exactly a bool.
class CPyBool : public CPyObject {
public:
    explicit CPyBool(bool value);
    explicit CPyBool(const CPyObject& object);
    bool AsBool() const;
};

// A float, or an instance of a subclass of float (an int is not accepted).
class CPyFloat : public CPyObject {
public:
    explicit CPyFloat(double value);
    explicit CPyFloat(const CPyObject& object);
    double AsDouble() const;
};

// A str, or an instance of a subclass of str.
class CPyString : public CPyObject {
public:
    explicit CPyString(const CStr& text);       // from the UTF-16 units, zeros included
    explicit CPyString(const char* utf8Text);   // decoded as UTF-8
    explicit CPyString(const CPyObject& object);
    CPyString(const CPyString& other);
    CPyString& operator=(const CPyString& other);
    ~CPyString() override;

    // The text with backslash escapes undone: \0 \a \b \t \n \v \f \r give
    // their control characters, a backslash before any other character gives
    // that character, a last lone backslash is dropped.
    CStr ToCStr() const;
    // The text as written, without the escape rule.
    CStr ToCStrRaw() const;
    // The text encoded as UTF-8 (up to a first zero byte); empty when the
    // encoding fails.
    std::string ToUtf8();

private:
    PyObjectPtr m_encoded = nullptr; // the UTF-8 bytes of the last ToUtf8
};

// The escape rule of CPyString::ToCStr on a plain text.
CStr UndoBackslashEscapes(const std::u16string& text);

// A list (kind 0) or a tuple (kind 1).
class CPyListOrTuple : public CPyObject {
public:
    explicit CPyListOrTuple(int nKind);
    // A new list or tuple of the vector's objects in order. An element
    // without an object stands as None (no position is left unset).
    CPyListOrTuple(const std::vector<CPyObject>& items, int nKind);
    // Shares an object of the kind; copies the other kind into a new one;
    // anything else gives an empty wrapper.
    CPyListOrTuple(const CPyObject& object, int nKind);
};

class CPyList : public CPyListOrTuple {
public:
    CPyList() : CPyListOrTuple(0) {}
    explicit CPyList(const std::vector<CPyObject>& items) : CPyListOrTuple(items, 0) {}
    explicit CPyList(const CPyObject& object) : CPyListOrTuple(object, 0) {}
    std::int64_t Size() const;
    CPyObject GetItem(std::int64_t index) const;
    void Append(const CPyObject& item);
};

class CPyTuple : public CPyListOrTuple {
public:
    CPyTuple() : CPyListOrTuple(1) {}
    explicit CPyTuple(const std::vector<CPyObject>& items) : CPyListOrTuple(items, 1) {}
    explicit CPyTuple(const CPyObject& object) : CPyListOrTuple(object, 1) {}
    std::int64_t Size() const;
    CPyObject GetItem(std::int64_t index) const;
};

// A dict, or an instance of a subclass of dict.
class CPyDict : public CPyObject {
public:
    CPyDict();
    explicit CPyDict(const std::vector<std::pair<CPyObject, CPyObject>>& items);
    explicit CPyDict(const CPyObject& object);

    // Skips a pair whose key cannot be hashed (the interpreter's error stays
    // set) or whose key or value is empty.
    void SetItem(const CPyObject& key, const CPyObject& value);
    void SetItem(const std::pair<CPyObject, CPyObject>& item) { SetItem(item.first, item.second); }
    CPyObject GetItem(const CPyObject& key) const;
    bool Contains(const CPyObject& key) const;
    void DelItem(const CPyObject& key);
};

// A module built afresh from source text under a name: an entry of that
// name among the loaded modules is removed first, then the source is
// compiled as a file and executed as the module (which enters it among the
// loaded modules). Empty when compiling or executing fails.
class CPyModule : public CPyObject {
public:
    CPyModule(const char* name, const char* source);
};

// An attribute of an object; holds a reference to the owner too.
class CPyAttribute : public CPyObject {
public:
    CPyAttribute(const CPyObject& owner, const CStr& name);
    CPyAttribute(const CPyAttribute& other);
    CPyAttribute& operator=(const CPyAttribute& other);
    ~CPyAttribute() override;

    // Calls a callable attribute; the result, or an empty wrapper when it
    // raised or is not callable.
    CPyObject Call() const;
    CPyObject Call(const std::vector<CPyObject>& arguments) const;
    CPyObject Call(const std::vector<CPyObject>& arguments, const CPyDict& keywords) const;

private:
    PyObjectPtr m_owner = nullptr;
};

// The construction helpers.
inline CPyInt MakePyInt(std::int32_t value) { return CPyInt(value); }
inline CPyInt MakePyInt(std::uint32_t value) { return CPyInt(value); }
inline CPyFloat MakePyFloat(double value) { return CPyFloat(value); }
inline CPyString MakePyString(const CStr& text) { return CPyString(text); }
inline CPyString MakePyString(const char* text) { return CPyString(text); }

} // namespace NPython
