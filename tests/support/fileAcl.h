// What a file carries beyond its bytes, read back for checks: its ACL in
// short text form and an extended attribute's value.
#pragma once

#include <acl/libacl.h>
#include <sys/acl.h>
#include <sys/xattr.h>

#include <string>

namespace testsupport {

// The file's ACL in short text form; "" when it has none beyond its mode.
// A folder's default ACL with ACL_TYPE_DEFAULT ("" when it has none).
inline std::string aclOf(const std::string& path, acl_type_t type = ACL_TYPE_ACCESS) {
    acl_t acl = ::acl_get_file(path.c_str(), type);
    if (!acl) return "";
    char* text = ::acl_to_any_text(acl, nullptr, ',', TEXT_ABBREVIATE);
    std::string out = text ? text : "";
    ::acl_free(text);
    ::acl_free(acl);
    return out;
}

// The value of the attribute `name`; "" when it has none.
inline std::string attributeOf(const std::string& path, const char* name) {
    char value[256];
    const ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
    return n < 0 ? "" : std::string(value, size_t(n));
}

}  // namespace testsupport
