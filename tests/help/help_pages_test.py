#!/usr/bin/env python3
"""The help pages that ship with the program: every page and anchor that the
code opens exists in each language's html folder, the languages hold the same
pages and anchors, and every link between the pages lands on a page and an
anchor that exist.

Usage: help_pages_test.py <source folder>
"""
import re
import sys
from html.parser import HTMLParser
from pathlib import Path

LANGUAGES = ("japanese", "English")
# A page name as the code hands it to the help launcher: "config.htm#screen".
PAGE_LITERAL = re.compile(r'L?"([A-Za-z0-9_]+\.htm)(?:#([A-Za-z0-9_]+))?"')


class Page(HTMLParser):
    def __init__(self, text):
        super().__init__()
        self.ids, self.links, self.sheets = set(), [], []
        self.feed(text)

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        for key in ("id", "name"):
            if attrs.get(key):
                self.ids.add(attrs[key])
        if tag == "a" and attrs.get("href"):
            self.links.append(attrs["href"])
        if tag == "link" and attrs.get("href"):
            self.sheets.append(attrs["href"])


def pages_the_code_opens(source):
    found = {}
    for path in source.rglob("*"):
        if path.suffix not in (".cpp", ".h") or "tests" in path.relative_to(source).parts[:1]:
            continue
        if path.relative_to(source).parts[0] == "build":
            continue
        for match in PAGE_LITERAL.finditer(path.read_text(encoding="utf-8", errors="replace")):
            found.setdefault((match.group(1), match.group(2) or ""), str(path.relative_to(source)))
    return found


def main():
    source = Path(sys.argv[1])
    faults = []
    opened = pages_the_code_opens(source)
    # The launcher's own tables must be found, or the scan itself is broken.
    for needed in (("index.htm", ""), ("config.htm", "screen"), ("export.htm", "COB"), ("objpanel.htm", "")):
        if needed not in opened:
            faults.append(f"the scan of the code did not find {needed[0]}#{needed[1]}")

    parsed = {}
    for language in LANGUAGES:
        folder = source / "help" / language / "html"
        for path in sorted(folder.glob("*.htm")):
            parsed[language, path.name] = Page(path.read_text(encoding="utf-8"))

    if not (source / "help" / "style.css").is_file():
        faults.append("help/style.css, the pages' stylesheet, is missing")

    for (page, anchor), where in sorted(opened.items()):
        for language in LANGUAGES:
            doc = parsed.get((language, page))
            if doc is None:
                faults.append(f"{language}: {page} (opened in {where}) is missing")
            elif anchor and anchor not in doc.ids:
                faults.append(f"{language}: {page} has no anchor #{anchor} (opened in {where})")

    names = {language: {name for (lang, name) in parsed if lang == language} for language in LANGUAGES}
    for name in sorted(names[LANGUAGES[0]] ^ names[LANGUAGES[1]]):
        faults.append(f"{name} exists in one language only")
    for name in sorted(names[LANGUAGES[0]] & names[LANGUAGES[1]]):
        a, b = parsed[LANGUAGES[0], name].ids, parsed[LANGUAGES[1], name].ids
        if a != b:
            faults.append(f"{name}: the languages differ in anchors {sorted(a ^ b)}")

    for (language, name), doc in sorted(parsed.items()):
        folder = source / "help" / language / "html"
        for href in doc.sheets:
            if not (folder / href).is_file():
                faults.append(f"{language}/{name}: its stylesheet {href} is missing")
        for href in doc.links:
            if re.match(r"[a-z]+:", href):
                continue
            target, _, anchor = href.partition("#")
            target = target or name
            linked = parsed.get((language, target))
            if linked is None:
                faults.append(f"{language}/{name}: link to missing page {href}")
            elif anchor and anchor not in linked.ids:
                faults.append(f"{language}/{name}: link to missing anchor {href}")

    for fault in faults:
        print(fault)
    print(f"{len(opened)} pages and anchors opened by the code, {len(parsed)} pages checked")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
