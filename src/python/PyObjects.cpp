/*
 * Turns interpreter calls into owning wrappers and converts numbers, UTF-16 text, sequences and
 * dicts in both directions. Constructors that take a plain C++ value create a new object and keep
 * its reference, while those that take another wrapper check the type first and hold nothing when
 * it does not fit. Later calls test for a missing object before they touch the interpreter, so a
 * failed step passes on as an empty wrapper. Scripts typically flow from CPyModule, which compiles
 * and runs source, through CPyAttribute, which looks up a name, to Call, whose result is wrapped
 * again. The calls need the interpreter's lock held by the calling thread.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "python/PyObjects.h"

#include <climits>
#include <cstring>

namespace NPython {

// ---- CPyObject -------------------------------------------------------------

CPyObject::CPyObject(PyObjectPtr object, bool bAddRef) : m_object(object)
{
    if (bAddRef)
        Py_XINCREF(m_object);
}

CPyObject::CPyObject(const CPyObject& other) : m_object(other.m_object)
{
    Py_XINCREF(m_object);
}

CPyObject& CPyObject::operator=(const CPyObject& other)
{
    if (this != &other)
        Reset(other.m_object, true);
    return *this;
}

CPyObject::~CPyObject()
{
    Py_CLEAR(m_object);
}

// The new object gets its reference before the old one loses its own, so resetting to the object
// already held cannot free it. The old reference goes last because dropping it may run Python
// finalizers, and by then m_object already shows the new object.
void CPyObject::Reset(PyObjectPtr object, bool bAddRef)
{
    if (bAddRef)
        Py_XINCREF(object);
    PyObject* old = m_object;
    m_object = object;
    Py_XDECREF(old);
}

// ---- numbers -----------------------------------------------------------------

CPyInt::CPyInt(std::int32_t value) : CPyObject(PyLong_FromLong(value), false) {}

CPyInt::CPyInt(std::uint32_t value) : CPyObject(PyLong_FromUnsignedLong(value), false) {}

CPyInt::CPyInt(const CPyObject& object)
    : CPyObject(object.Get() != nullptr && PyLong_Check(object.Get()) ? object.Get() : nullptr, true)
{
}

// A result of -1 is ambiguous: it is either the value -1 or a failure, and only the interpreter's
// error indicator tells them apart.
std::int32_t CPyInt::AsLong() const
{
    if (m_object == nullptr)
        return 0;
    const long value = PyLong_AsLong(m_object);
    if (value == -1 && PyErr_Occurred() != nullptr)
        return -1;
    // Matters where long has 64 bits: 2147483648 converts without error above, is past INT32_MAX,
    // and so ends as -1 with OverflowError.
    if (value < INT32_MIN || value > INT32_MAX) {
        PyErr_SetString(PyExc_OverflowError, "Python int too large to convert to C long");
        return -1;
    }
    return static_cast<std::int32_t>(value);
}

std::uint32_t CPyInt::AsUnsignedLong() const
{
    if (m_object == nullptr)
        return 0;
    // A negative int is refused here with an OverflowError and returns 4294967295, the same number
    // that a valid 4294967295 gives.
    const unsigned long value = PyLong_AsUnsignedLong(m_object);
    if (value == static_cast<unsigned long>(-1) && PyErr_Occurred() != nullptr)
        return static_cast<std::uint32_t>(-1);
    if (value > UINT32_MAX) {
        PyErr_SetString(PyExc_OverflowError, "Python int too large to convert to C unsigned long");
        return static_cast<std::uint32_t>(-1);
    }
    return static_cast<std::uint32_t>(value);
}

CPyBool::CPyBool(bool value) : CPyObject(PyBool_FromLong(value ? 1 : 0), false) {}

CPyBool::CPyBool(const CPyObject& object)
    : CPyObject(object.Get() != nullptr && PyBool_Check(object.Get()) ? object.Get() : nullptr, true)
{
}

bool CPyBool::AsBool() const
{
    return m_object != nullptr && PyBool_Check(m_object) && PyLong_AsLong(m_object) != 0;
}

CPyFloat::CPyFloat(double value) : CPyObject(PyFloat_FromDouble(value), false) {}

CPyFloat::CPyFloat(const CPyObject& object)
    : CPyObject(object.Get() != nullptr && PyFloat_Check(object.Get()) ? object.Get() : nullptr, true)
{
}

double CPyFloat::AsDouble() const
{
    return m_object != nullptr ? PyFloat_AsDouble(m_object) : 0.0;
}

// ---- strings -------------------------------------------------------------------

namespace {

PyObject* FromUtf16(const std::u16string& text)
{
    // Because the order is fixed, a leading U+FEFF stays in the text as a character instead of
    // being consumed as a mark. The "surrogatepass" handler lets unpaired surrogates through, and
    // ToCStrRaw uses it too, so such text survives a round trip.
    int byteOrder = -1; // little-endian, no byte-order mark
    return PyUnicode_DecodeUTF16(reinterpret_cast<const char*>(text.data()),
                                 static_cast<Py_ssize_t>(text.size() * sizeof(char16_t)), "surrogatepass",
                                 &byteOrder);
}

} // namespace

CPyString::CPyString(const CStr& text) : CPyObject(FromUtf16(text.ToU16String()), false) {}

CPyString::CPyString(const char* utf8Text)
    : CPyObject(PyUnicode_FromString(utf8Text != nullptr ? utf8Text : ""), false)
{
}

CPyString::CPyString(const CPyObject& object)
    : CPyObject(object.Get() != nullptr && PyUnicode_Check(object.Get()) ? object.Get() : nullptr, true)
{
}

// Only the text object is shared. The copy starts without encoded bytes and makes its own in
// ToUtf8, so no two wrappers release the same m_encoded reference.
CPyString::CPyString(const CPyString& other) : CPyObject(other) {}

CPyString& CPyString::operator=(const CPyString& other)
{
    CPyObject::operator=(other);
    return *this;
}

CPyString::~CPyString()
{
    Py_CLEAR(m_encoded);
}

CStr CPyString::ToCStrRaw() const
{
    if (m_object == nullptr || !PyUnicode_Check(m_object))
        return CStr();
    // The "-le" codec writes no byte-order mark, so each two bytes are one unit of text. A
    // character beyond U+FFFF takes four bytes and becomes two units.
    PyObject* bytes = PyUnicode_AsEncodedString(m_object, "utf-16-le", "surrogatepass");
    if (bytes == nullptr)
        return CStr();
    char* data = nullptr;
    Py_ssize_t size = 0;
    std::u16string units;
    if (PyBytes_AsStringAndSize(bytes, &data, &size) == 0) {
        units.resize(static_cast<std::size_t>(size) / sizeof(char16_t));
        std::memcpy(units.data(), data, units.size() * sizeof(char16_t));
    }
    // Released only after the copy, since data points into the bytes object.
    Py_DECREF(bytes);
    return CStr(std::move(units));
}

// One pass that consumes a backslash together with the character after it, so a doubled backslash
// gives one and its second half starts no new escape. For example, C:\new becomes "C:", a line
// feed and "ew". There are no numeric escapes: \012 gives a zero character followed by "12".
CStr UndoBackslashEscapes(const std::u16string& text)
{
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c != u'\\') {
            out.push_back(c);
            continue;
        }
        if (i + 1 == text.size())
            break; // a last lone backslash is dropped
        const char16_t next = text[++i];
        switch (next) {
        case u'0': out.push_back(u'\0'); break;
        case u'a': out.push_back(u'\a'); break;
        case u'b': out.push_back(u'\b'); break;
        case u't': out.push_back(u'\t'); break;
        case u'n': out.push_back(u'\n'); break;
        case u'v': out.push_back(u'\v'); break;
        case u'f': out.push_back(u'\f'); break;
        case u'r': out.push_back(u'\r'); break;
        default: out.push_back(next); break;
        }
    }
    return CStr(std::move(out));
}

CStr CPyString::ToCStr() const
{
    return UndoBackslashEscapes(ToCStrRaw().ToU16String());
}

std::string CPyString::ToUtf8()
{
    if (m_object == nullptr || !PyUnicode_Check(m_object))
        return std::string();
    Py_CLEAR(m_encoded);
    // With no error handler named, encoding is strict: an unpaired surrogate, which ToCStrRaw
    // accepts, fails here and gives an empty string with the error left set.
    m_encoded = PyUnicode_AsEncodedString(m_object, "utf-8", nullptr);
    if (m_encoded == nullptr)
        return std::string();
    const char* data = PyBytes_AsString(m_encoded);
    return data != nullptr ? std::string(data) : std::string();
}

// ---- lists and tuples ------------------------------------------------------------

namespace {

// For a size above 0 the slots start out null, so the caller must fill every one before Python
// code can see the object. An unknown kind gives null without setting a Python error.
PyObject* NewSequence(int nKind, Py_ssize_t size)
{
    if (nKind == 0)
        return PyList_New(size);
    if (nKind == 1)
        return PyTuple_New(size);
    return nullptr;
}

// A new list or tuple holding the items of a list or tuple (new references).
PyObject* CopySequence(PyObject* source, int nKind)
{
    const bool bList = PyList_Check(source);
    const Py_ssize_t size = bList ? PyList_Size(source) : PyTuple_Size(source);
    PyObject* result = NewSequence(nKind, size);
    if (result == nullptr)
        return nullptr;
    for (Py_ssize_t i = 0; i < size; ++i) {
        PyObject* item = bList ? PyList_GetItem(source, i) : PyTuple_GetItem(source, i);
        // The getters lend their reference and the SET_ITEM macros take one over, so each item
        // needs an extra reference to belong to both sequences.
        Py_INCREF(item);
        if (nKind == 0)
            PyList_SET_ITEM(result, i, item);
        else
            PyTuple_SET_ITEM(result, i, item);
    }
    return result;
}

} // namespace

CPyListOrTuple::CPyListOrTuple(int nKind) : CPyObject(NewSequence(nKind, 0), false) {}

CPyListOrTuple::CPyListOrTuple(const std::vector<CPyObject>& items, int nKind)
    : CPyObject(NewSequence(nKind, static_cast<Py_ssize_t>(items.size())), false)
{
    if (m_object == nullptr)
        return;
    for (std::size_t i = 0; i < items.size(); ++i) {
        PyObject* item = items[i].Get() != nullptr ? items[i].Get() : Py_None;
        Py_INCREF(item);
        if (nKind == 0)
            PyList_SET_ITEM(m_object, static_cast<Py_ssize_t>(i), item);
        else
            PyTuple_SET_ITEM(m_object, static_cast<Py_ssize_t>(i), item);
    }
}

CPyListOrTuple::CPyListOrTuple(const CPyObject& object, int nKind)
{
    PyObject* o = object.Get();
    if (o == nullptr || (nKind != 0 && nKind != 1))
        return;
    const bool bList = PyList_Check(o);
    const bool bTuple = PyTuple_Check(o);
    // Sharing means that an Append through one list wrapper shows in the other. A converted copy
    // is independent, though its items are the same objects.
    if ((nKind == 0 && bList) || (nKind == 1 && bTuple))
        Reset(o, true);
    else if (bList || bTuple)
        Reset(CopySequence(o, nKind), false);
}

std::int64_t CPyList::Size() const
{
    return m_object != nullptr ? PyList_Size(m_object) : 0;
}

CPyObject CPyList::GetItem(std::int64_t index) const
{
    // Checking the range first avoids an IndexError. Negative indexes do not count from the end as
    // in Python: -1 gives an empty wrapper.
    if (m_object == nullptr || index < 0 || index >= PyList_Size(m_object))
        return CPyObject();
    return CPyObject(PyList_GetItem(m_object, static_cast<Py_ssize_t>(index)), true);
}

// PyList_Append adds its own reference, so none is added here. An empty item is skipped, unlike in
// the constructor from a vector, where it becomes None.
void CPyList::Append(const CPyObject& item)
{
    if (m_object != nullptr && item.Get() != nullptr)
        PyList_Append(m_object, item.Get());
}

std::int64_t CPyTuple::Size() const
{
    return m_object != nullptr ? PyTuple_Size(m_object) : 0;
}

CPyObject CPyTuple::GetItem(std::int64_t index) const
{
    if (m_object == nullptr || index < 0 || index >= PyTuple_Size(m_object))
        return CPyObject();
    return CPyObject(PyTuple_GetItem(m_object, static_cast<Py_ssize_t>(index)), true);
}

// ---- dicts -------------------------------------------------------------------------

CPyDict::CPyDict() : CPyObject(PyDict_New(), false) {}

CPyDict::CPyDict(const std::vector<std::pair<CPyObject, CPyObject>>& items) : CPyObject(PyDict_New(), false)
{
    // Pairs go in by order, so for equal keys the last value wins.
    for (const auto& item : items)
        SetItem(item);
}

CPyDict::CPyDict(const CPyObject& object)
    : CPyObject(object.Get() != nullptr && PyDict_Check(object.Get()) ? object.Get() : nullptr, true)
{
}

void CPyDict::SetItem(const CPyObject& key, const CPyObject& value)
{
    if (m_object == nullptr || key.Get() == nullptr || value.Get() == nullptr)
        return;
    if (PyObject_Hash(key.Get()) == -1)
        return;
    PyDict_SetItem(m_object, key.Get(), value.Get());
}

CPyObject CPyDict::GetItem(const CPyObject& key) const
{
    if (m_object == nullptr || key.Get() == nullptr || !PyDict_Check(m_object))
        return CPyObject();
    // The dict lends its reference, hence the added one. A missing key gives an empty wrapper,
    // while a stored None gives a wrapper holding None.
    return CPyObject(PyDict_GetItem(m_object, key.Get()), true);
}

bool CPyDict::Contains(const CPyObject& key) const
{
    if (m_object == nullptr || key.Get() == nullptr || PyObject_Hash(key.Get()) == -1)
        return false;
    // The call answers -1 on an error, such as a failing key comparison; comparing with 1 turns
    // that into false.
    return PyDict_Contains(m_object, key.Get()) == 1;
}

void CPyDict::DelItem(const CPyObject& key)
{
    // Looking first keeps a missing key from raising KeyError.
    if (Contains(key))
        PyDict_DelItem(m_object, key.Get());
}

// ---- modules and attributes -------------------------------------------------------

CPyModule::CPyModule(const char* name, const char* source)
{
    CPyDict modules(CPyObject(PyImport_GetModuleDict(), true));
    const CPyString key(name);
    // If the old entry stayed, the code would run in that module's existing namespace and names
    // from the earlier source would survive. Removal precedes compiling, so after a syntax error
    // no module is left under this name.
    if (modules.Contains(key))
        modules.DelItem(key);
    // The name also serves as the file name shown in tracebacks.
    PyObject* code = Py_CompileStringExFlags(source, name, Py_file_input, nullptr, -1);
    if (code == nullptr)
        return;
    Reset(PyImport_ExecCodeModule(name, code), false);
    Py_DECREF(code);
}

CPyAttribute::CPyAttribute(const CPyObject& owner, const CStr& name)
{
    if (owner.Get() == nullptr)
        return;
    // Returns a new reference, which Reset takes over below. When the lookup fails, the owner is
    // not kept either and the interpreter's error stays set.
    PyObject* attribute = PyObject_GetAttrString(owner.Get(), name.ToUtf8().c_str());
    if (attribute == nullptr)
        return;
    Reset(attribute, false);
    m_owner = owner.Get();
    Py_INCREF(m_owner);
}

CPyAttribute::CPyAttribute(const CPyAttribute& other) : CPyObject(other), m_owner(other.m_owner)
{
    Py_XINCREF(m_owner);
}

CPyAttribute& CPyAttribute::operator=(const CPyAttribute& other)
{
    if (this != &other) {
        // Adding before dropping keeps the owner alive when both attributes belong to the same
        // object.
        Py_XINCREF(other.m_owner);
        Py_XDECREF(m_owner);
        m_owner = other.m_owner;
        CPyObject::operator=(other);
    }
    return *this;
}

CPyAttribute::~CPyAttribute()
{
    Py_CLEAR(m_owner);
}

CPyObject CPyAttribute::Call() const
{
    // Something not callable gives an empty wrapper with no new error set, whereas a call that
    // raises gives an empty wrapper with the error set.
    if (m_object == nullptr || PyCallable_Check(m_object) == 0)
        return CPyObject();
    return CPyObject(PyObject_CallObject(m_object, nullptr), false);
}

CPyObject CPyAttribute::Call(const std::vector<CPyObject>& arguments) const
{
    if (m_object == nullptr || PyCallable_Check(m_object) == 0)
        return CPyObject();
    // The tuple keeps the arguments alive during the call; an empty wrapper among them is passed
    // as None.
    const CPyTuple tuple(arguments);
    return CPyObject(PyObject_CallObject(m_object, tuple.Get()), false);
}

CPyObject CPyAttribute::Call(const std::vector<CPyObject>& arguments, const CPyDict& keywords) const
{
    if (m_object == nullptr || PyCallable_Check(m_object) == 0)
        return CPyObject();
    const CPyTuple tuple(arguments);
    // PyObject_Call requires a real tuple, even for no arguments, but accepts null keywords, so an
    // empty keywords wrapper means none.
    if (tuple.Get() == nullptr)
        return CPyObject();
    return CPyObject(PyObject_Call(m_object, tuple.Get(), keywords.Get()), false);
}

} // namespace NPython
