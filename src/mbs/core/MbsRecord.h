// Generates a record view class from one declarative field table, so that every record type of
// the format is written once as data. Used by the header records and the engine's record types.
//
// A field table is an X-macro: `#define MBS_POINT_FIELDS(F) F(FLOAT, x, X, _) F(FLOAT, y, Y, _)`.
// Each entry is F(KIND, name, CapitalisedName, RecordClass-or-_). Kinds:
//   BOOL INT FLOAT STRING DYNAMIC          a getter and a setter
//   INLINE (RecordClass)                   the record embedded in place; getter gives the child view
//   LIST (RecordClass)                     list of records; getter gives the cursor, createX(n)
//   INT_LIST FLOAT_LIST STRING_LIST BOOL_LIST DYNAMIC_LIST   lists of primitives or dynamic slots
// Inside the class body write MBS_RECORD(Class, ParentClass, MBS_TYPE_STATIC, FIELDS); the parent is
// ::mbs::core::MbsObject for a record without record parent.
#pragma once

#include <memory>
#include <type_traits>

#include "mbs/core/ComposedType.h"
#include "mbs/core/MbsField.h"
#include "mbs/core/MbsObject.h"
#include "mbs/core/MbsTypes.h"
#include "mbs/io/MbsBoolList.h"
#include "mbs/io/MbsDynamicHelper.h"
#include "mbs/io/MbsDynamicList.h"
#include "mbs/io/MbsFloatList.h"
#include "mbs/io/MbsIO.h"
#include "mbs/io/MbsIntList.h"
#include "mbs/io/MbsList.h"
#include "mbs/io/MbsRecordList.h"
#include "mbs/io/MbsStringList.h"

namespace mbs::core::detail {

template <class Parent>
void initializeParent() {
    if constexpr (!std::is_same_v<Parent, MbsObject>) Parent::initializeType();
}

template <class Parent>
void inheritParent(ComposedType* type) {
    if constexpr (!std::is_same_v<Parent, MbsObject>) type->inherit(Parent::recordType());
}

// The built-in layout, known while compiling: a record's fields follow its parent's, each at the
// sum of the sizes before it.
template <class Parent>
constexpr int builtInSize() {
    if constexpr (std::is_same_v<Parent, MbsObject>) return 0;
    else return Parent::mbs_size_;
}
constexpr int builtInOffset(int start, const int* sizes, int index) {
    for (int i = 0; i < index; ++i) start += sizes[i];
    return start;
}
// Forces a constant expression to be folded where it is written.
template <int V>
inline constexpr int constant = V;

// A record class whose sums disagree with the type it built is a fault of the field table's
// sizes: reads at the constant offsets would land on other fields.
[[noreturn]] void layoutMismatch(const char* record, const char* field, int built, int constant);

}  // namespace mbs::core::detail

#define MBS_RECORD(Cls, Parent, TYPE_STATIC, FIELDS)                                                 \
public:                                                                                              \
    static inline ::mbs::core::ComposedType* TYPE_STATIC = nullptr;                                  \
    FIELDS(MBS_DETAIL_FIELD_STATIC)                                                                  \
    /* The built-in layout: each field's place in the table, its size, the record's size. */        \
    enum : int { FIELDS(MBS_DETAIL_FIELD_INDEX) mbs_field_count_ };                                  \
    static constexpr int mbs_sizes_[mbs_field_count_ + 1] = {FIELDS(MBS_DETAIL_FIELD_SIZE) 0};       \
    static constexpr int mbs_start_ = ::mbs::core::detail::builtInSize<Parent>();                  \
    static constexpr int mbs_size_ = mbs_start_ + (0 FIELDS(MBS_DETAIL_FIELD_PLUS_SIZE));             \
    explicit Cls(::mbs::io::MbsIO* source) : Parent(source) FIELDS(MBS_DETAIL_FIELD_INIT) {         \
        viewType = recordType();                                                                     \
    }                                                                                                \
    /* Builds the type and its field statics once; later calls do nothing. */                       \
    static void initializeType() {                                                                   \
        if (TYPE_STATIC != nullptr) return;                                                          \
        ::mbs::core::detail::initializeParent<Parent>();                                             \
        /* Types live for the whole program. */                                                      \
        auto* mbs_type_ = new ::mbs::core::ComposedType(#Cls);                                       \
        TYPE_STATIC = mbs_type_;                                                                     \
        mbs_type_->setInstantiator([](::mbs::io::MbsIO* mbs_source_) -> std::shared_ptr<::mbs::core::MbsObject> { \
            return std::make_shared<Cls>(mbs_source_);                                                         \
        });                                                                                          \
        ::mbs::core::detail::inheritParent<Parent>(mbs_type_);                                       \
        FIELDS(MBS_DETAIL_FIELD_CREATE)                                                              \
    }                                                                                                \
    static ::mbs::core::ComposedType* recordType() {                                                 \
        initializeType();                                                                            \
        return TYPE_STATIC;                                                                          \
    }                                                                                                \
    ::mbs::core::MbsType* getMbsType() const override { return recordType(); }                       \
    static std::shared_ptr<::mbs::io::MbsRecordList<Cls>> new_##Cls##_list(::mbs::io::MbsIO* source) { \
        return std::make_shared<::mbs::io::MbsRecordList<Cls>>(source);                              \
    }                                                                                                \
    void visitFields(::mbs::core::MbsFieldVisitor& mbs_visitor_) override {                          \
        if constexpr (!std::is_same_v<Parent, ::mbs::core::MbsObject>) Parent::visitFields(mbs_visitor_);  \
        FIELDS(MBS_DETAIL_FIELD_VISIT)                                                               \
    }                                                                                                \
    FIELDS(MBS_DETAIL_FIELD_ACCESSORS)                                                               \
                                                                                                     \
private:                                                                                             \
    FIELDS(MBS_DETAIL_FIELD_MEMBER)                                                                  \
                                                                                                     \
public:

#define MBS_DETAIL_FIELD_STATIC(K, n, N, C)              \
    static inline ::mbs::core::MbsField* n = nullptr; \
    static inline int mbs_offset_##n = 0;
#define MBS_DETAIL_FIELD_INDEX(K, n, N, C) mbs_index_##n,
#define MBS_DETAIL_FIELD_SIZE(K, n, N, C) MBS_DETAIL_SIZE_##K(C),
#define MBS_DETAIL_FIELD_PLUS_SIZE(K, n, N, C) +MBS_DETAIL_SIZE_##K(C)
#define MBS_DETAIL_FIELD_INIT(K, n, N, C) MBS_DETAIL_INIT_##K(n)
#define MBS_DETAIL_FIELD_CREATE(K, n, N, C)                                                  \
    n = mbs_type_->createField(#n, MBS_DETAIL_TYPE_##K(C));                            \
    if (n->getAddress() != MBS_DETAIL_AT(n)) [[unlikely]]                              \
        ::mbs::core::detail::layoutMismatch(mbs_type_->getName().c_str(), #n, n->getAddress(), MBS_DETAIL_AT(n)); \
    n->mirrorTo(&mbs_offset_##n);
#define MBS_DETAIL_FIELD_ACCESSORS(K, n, N, C) MBS_DETAIL_ACC_##K(n, N, C)
#define MBS_DETAIL_FIELD_MEMBER(K, n, N, C) MBS_DETAIL_MEM_##K(n, C)
#define MBS_DETAIL_FIELD_VISIT(K, n, N, C) MBS_DETAIL_VISIT_##K(n, N)

#define MBS_DETAIL_VISIT_BOOL(n, N) mbs_visitor_.value(*n, get##N());
#define MBS_DETAIL_VISIT_INT(n, N) mbs_visitor_.value(*n, get##N());
#define MBS_DETAIL_VISIT_FLOAT(n, N) mbs_visitor_.value(*n, get##N());
#define MBS_DETAIL_VISIT_STRING(n, N) mbs_visitor_.value(*n, get##N());
#define MBS_DETAIL_VISIT_DYNAMIC(n, N) mbs_visitor_.dynamic(*n, get##N());
#define MBS_DETAIL_VISIT_INLINE(n, N) mbs_visitor_.record(*n, get##N());
#define MBS_DETAIL_VISIT_LIST(n, N) mbs_visitor_.list(*n, static_cast<::mbs::io::MbsList&>(get##N()));
#define MBS_DETAIL_VISIT_INT_LIST(n, N) mbs_visitor_.list(*n, get##N());
#define MBS_DETAIL_VISIT_FLOAT_LIST(n, N) mbs_visitor_.list(*n, get##N());
#define MBS_DETAIL_VISIT_STRING_LIST(n, N) mbs_visitor_.list(*n, get##N());
#define MBS_DETAIL_VISIT_BOOL_LIST(n, N) mbs_visitor_.list(*n, get##N());
#define MBS_DETAIL_VISIT_DYNAMIC_LIST(n, N) mbs_visitor_.list(*n, get##N());

// Members: child views of inline records and one cursor per list field, made once.
#define MBS_DETAIL_INIT_BOOL(n)
#define MBS_DETAIL_INIT_INT(n)
#define MBS_DETAIL_INIT_FLOAT(n)
#define MBS_DETAIL_INIT_STRING(n)
#define MBS_DETAIL_INIT_DYNAMIC(n)
#define MBS_DETAIL_INIT_INLINE(n) , _##n(source)
#define MBS_DETAIL_INIT_LIST(n) , _##n(source)
#define MBS_DETAIL_INIT_INT_LIST(n) , _##n(source)
#define MBS_DETAIL_INIT_FLOAT_LIST(n) , _##n(source)
#define MBS_DETAIL_INIT_STRING_LIST(n) , _##n(source)
#define MBS_DETAIL_INIT_BOOL_LIST(n) , _##n(source)
#define MBS_DETAIL_INIT_DYNAMIC_LIST(n) , _##n(source)

#define MBS_DETAIL_MEM_BOOL(n, C)
#define MBS_DETAIL_MEM_INT(n, C)
#define MBS_DETAIL_MEM_FLOAT(n, C)
#define MBS_DETAIL_MEM_STRING(n, C)
#define MBS_DETAIL_MEM_DYNAMIC(n, C)
#define MBS_DETAIL_MEM_INLINE(n, C) C _##n;
#define MBS_DETAIL_MEM_LIST(n, C) ::mbs::io::MbsRecordList<C> _##n;
#define MBS_DETAIL_MEM_INT_LIST(n, C) ::mbs::io::MbsIntList _##n;
#define MBS_DETAIL_MEM_FLOAT_LIST(n, C) ::mbs::io::MbsFloatList _##n;
#define MBS_DETAIL_MEM_STRING_LIST(n, C) ::mbs::io::MbsStringList _##n;
#define MBS_DETAIL_MEM_BOOL_LIST(n, C) ::mbs::io::MbsBoolList _##n;
#define MBS_DETAIL_MEM_DYNAMIC_LIST(n, C) ::mbs::io::MbsDynamicList _##n;

// Field sizes in the built-in layout; an inline record's is its class's.
#define MBS_DETAIL_SIZE_BOOL(C) ::mbs::core::MbsTypes::BOOLEAN_SIZE
#define MBS_DETAIL_SIZE_INT(C) ::mbs::core::MbsTypes::INTEGER_SIZE
#define MBS_DETAIL_SIZE_FLOAT(C) ::mbs::core::MbsTypes::FLOAT_SIZE
#define MBS_DETAIL_SIZE_STRING(C) ::mbs::core::MbsTypes::STRING_SIZE
#define MBS_DETAIL_SIZE_DYNAMIC(C) ::mbs::core::MbsTypes::DYNAMIC_SIZE
#define MBS_DETAIL_SIZE_INLINE(C) C::mbs_size_
#define MBS_DETAIL_SIZE_LIST(C) ::mbs::core::MbsTypes::LIST_SIZE
#define MBS_DETAIL_SIZE_INT_LIST(C) ::mbs::core::MbsTypes::LIST_SIZE
#define MBS_DETAIL_SIZE_FLOAT_LIST(C) ::mbs::core::MbsTypes::LIST_SIZE
#define MBS_DETAIL_SIZE_STRING_LIST(C) ::mbs::core::MbsTypes::LIST_SIZE
#define MBS_DETAIL_SIZE_BOOL_LIST(C) ::mbs::core::MbsTypes::LIST_SIZE
#define MBS_DETAIL_SIZE_DYNAMIC_LIST(C) ::mbs::core::MbsTypes::LIST_SIZE

// Field types. An inline record builds its type if nobody has yet, so its size is known.
#define MBS_DETAIL_TYPE_BOOL(C) ::mbs::core::MbsTypes::BOOLEAN
#define MBS_DETAIL_TYPE_INT(C) ::mbs::core::MbsTypes::INTEGER
#define MBS_DETAIL_TYPE_FLOAT(C) ::mbs::core::MbsTypes::FLOAT
#define MBS_DETAIL_TYPE_STRING(C) ::mbs::core::MbsTypes::STRING
#define MBS_DETAIL_TYPE_DYNAMIC(C) ::mbs::core::MbsTypes::DYNAMIC
#define MBS_DETAIL_TYPE_INLINE(C) C::recordType()
#define MBS_DETAIL_TYPE_LIST(C) ::mbs::core::MbsTypes::LIST
#define MBS_DETAIL_TYPE_INT_LIST(C) ::mbs::core::MbsTypes::LIST
#define MBS_DETAIL_TYPE_FLOAT_LIST(C) ::mbs::core::MbsTypes::LIST
#define MBS_DETAIL_TYPE_STRING_LIST(C) ::mbs::core::MbsTypes::LIST
#define MBS_DETAIL_TYPE_BOOL_LIST(C) ::mbs::core::MbsTypes::LIST
#define MBS_DETAIL_TYPE_DYNAMIC_LIST(C) ::mbs::core::MbsTypes::LIST

// Reads are MbsObject's inline field loads at the built-in offset (a constant), with the static
// copy the field keeps current for the slow road of a moved layout; writes go through the data
// source at the current offset.
#define MBS_DETAIL_OFF(n) (mbs_offset_##n)
#define MBS_DETAIL_AT(n) \
    (::mbs::core::detail::constant<::mbs::core::detail::builtInOffset(mbs_start_, mbs_sizes_, mbs_index_##n)>)
#define MBS_DETAIL_READ(n) MBS_DETAIL_AT(n), MBS_DETAIL_OFF(n)

#define MBS_DETAIL_ACC_BOOL(n, N, C)                                      \
    bool get##N() const { return mbsBool(MBS_DETAIL_READ(n)); }      \
    void set##N(bool mbs_value_) { data->writeBool(mbsWriteAt(MBS_DETAIL_OFF(n)), mbs_value_); }
#define MBS_DETAIL_ACC_INT(n, N, C)                                       \
    int32_t get##N() const { return mbsInt(MBS_DETAIL_READ(n)); }    \
    void set##N(int32_t mbs_value_) { data->writeInt(mbsWriteAt(MBS_DETAIL_OFF(n)), mbs_value_); }
#define MBS_DETAIL_ACC_FLOAT(n, N, C)                                     \
    double get##N() const { return mbsFloat(MBS_DETAIL_READ(n)); }   \
    void set##N(double mbs_value_) { data->writeFloat(mbsWriteAt(MBS_DETAIL_OFF(n)), mbs_value_); }
#define MBS_DETAIL_ACC_STRING(n, N, C)                                                  \
    const std::string& get##N() const { return mbsString(MBS_DETAIL_READ(n)); }    \
    void set##N(const std::string& mbs_value_) {                                        \
        data->writeString(mbsWriteAt(MBS_DETAIL_OFF(n)), mbs_value_);                 \
    }
#define MBS_DETAIL_ACC_DYNAMIC(n, N, C)                                                                     \
    ::mbs::io::MbsDynamicHelper::Value get##N() const {                                                     \
        return ::mbs::io::MbsDynamicHelper::readDynamic(data, mbsAddressOf(MBS_DETAIL_READ(n)));             \
    }                                                                                                        \
    void set##N(const ::mbs::io::MbsDynamicHelper::Value& mbs_value_) {                                     \
        ::mbs::io::MbsDynamicHelper::writeDynamic(data, mbsWriteAt(MBS_DETAIL_OFF(n)), mbs_value_);       \
    }                                                                                                        \
    void set##N(const ::mbs::core::MbsObject& mbs_view_) {                                                  \
        ::mbs::io::MbsDynamicHelper::writeDynamic(data, mbsWriteAt(MBS_DETAIL_OFF(n)), mbs_view_);        \
    }
#define MBS_DETAIL_ACC_INLINE(n, N, C)              \
    C& get##N() {                                   \
        _##n.place(mbsAddressOf(MBS_DETAIL_READ(n)));  \
        return _##n;                                \
    }
#define MBS_DETAIL_ACC_CURSOR(n, N, Cursor)                                 \
    Cursor& get##N() {                                                      \
        _##n.setAddress(mbsInt(MBS_DETAIL_READ(n)));                   \
        return _##n;                                                        \
    }                                                                       \
    Cursor& create##N(int mbs_length_) {                                    \
        _##n.allocateNew(mbs_length_);                                      \
        data->writeInt(mbsWriteAt(MBS_DETAIL_OFF(n)), _##n.getAddress()); \
        return _##n;                                                        \
    }
#define MBS_DETAIL_ACC_LIST(n, N, C) MBS_DETAIL_ACC_CURSOR(n, N, ::mbs::io::MbsRecordList<C>)
#define MBS_DETAIL_ACC_INT_LIST(n, N, C) MBS_DETAIL_ACC_CURSOR(n, N, ::mbs::io::MbsIntList)
#define MBS_DETAIL_ACC_FLOAT_LIST(n, N, C) MBS_DETAIL_ACC_CURSOR(n, N, ::mbs::io::MbsFloatList)
#define MBS_DETAIL_ACC_STRING_LIST(n, N, C) MBS_DETAIL_ACC_CURSOR(n, N, ::mbs::io::MbsStringList)
#define MBS_DETAIL_ACC_BOOL_LIST(n, N, C) MBS_DETAIL_ACC_CURSOR(n, N, ::mbs::io::MbsBoolList)
#define MBS_DETAIL_ACC_DYNAMIC_LIST(n, N, C) MBS_DETAIL_ACC_CURSOR(n, N, ::mbs::io::MbsDynamicList)
