#pragma once
// Member tables: a class lists some of its data members once, each under a name and with a kind
// that follows from the member's type, and generic code walks the table instead of per-class
// code. The records (core/records/RecordMapping.h, ZR_FIELD) and the request bodies
// (core/net/ProviderFields.h, ZR_REQUEST_FIELD) are two such tables. Each names its kinds
// `Kind` and maps a member type to its kind with a trait `KindOf<M>` (`KindOf<M>::kind`), whose
// primary template refuses the types the table cannot hold.
#include <type_traits>

namespace membertable {

template <class>
struct MemberPointer;
template <class C, class M>
struct MemberPointer<M C::*> {
    using Class = C;
    using Type = M;
};

// The class that declares `Member` and the member's type.
template <auto Member>
using ClassOf = typename MemberPointer<decltype(Member)>::Class;
template <auto Member>
using TypeOf = typename MemberPointer<decltype(Member)>::Type;

// The address of `Member` in `object`, an object of the member's class (or of a class derived
// from it) handed over untyped. A table entry holds a pointer to an instance of this function.
template <auto Member>
void* address(void* object) {
    return &(static_cast<ClassOf<Member>*>(object)->*Member);
}

// The address of `Member` in `object`, handed over as its base class `Base`.
template <auto Member, class Base>
const void* addressFromBase(const Base& object) {
    static_assert(std::is_base_of_v<Base, ClassOf<Member>>, "the member's class derives from the base");
    return &(static_cast<const ClassOf<Member>&>(object).*Member);
}

}  // namespace membertable
