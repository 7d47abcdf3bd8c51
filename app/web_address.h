#pragma once
// Addresses from web.dat and from the update reply reach the browser only
// when they are web pages: an http or https address with a host. Anything
// else (file:, javascript:, a program path, a custom scheme) is never
// handed to the desktop.
#include <string>
#include <string_view>

bool IsWebAddress(std::wstring_view address);
// The address as a URL for the desktop: UTF-8, bytes outside ASCII
// percent-encoded. Empty when it is no web address.
std::string WebAddressUrl(std::wstring_view address);
// Opens a web address in the browser; false, with nothing opened, for any
// other text or when no browser starts.
bool OpenWebAddress(std::wstring_view address);
