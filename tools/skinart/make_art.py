#!/usr/bin/env python3
"""Writes the SVG sources of the skins (data/Skin/<skin>/art/) and of the executable's pictures
(app/resources/art/). The SVGs are committed; the build renders them, this script only keeps the
shared shapes and the two palettes in one place. Run from anywhere: tools/skinart/make_art.py"""

import math
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]

# Palettes: one table of roles per skin; every drawing below reads its colours from it.
PALETTES = {
    "Default": dict(
        bg="#FFFFFF", panel="#F5F7FA", panel2="#ECF0F5", line="#D4DBE4",
        hdr_top="#FCFDFE", hdr_bot="#E3E9F1", hdr_line="#C5CFDB",
        ink="#5B6675", ink_soft="#A3ADBA", accent="#2F7DE1", accent_dark="#2164C2",
        accent_soft="#DDE9FA", on_accent="#FFFFFF",
        red="#E0463C", green="#25A25A", out="#2F7DE1", amber="#F2A516", gold="#F2B233",
        face="#C9D9F2", face_ink="#7FA2D6", dim="#0A0A0A",
        text="#1F2630", title="#2B3440", text2="#5B6675", disabled="#B4BCC7", separator="#E3E8EE",
        list_top="#FFFFFF", list_bot="#F6F8FB", select_top="#EEF3FA", select_bot="#E4EBF5",
        scrollbar="#A3ADBA", caption="#FFFFFF", pressed_text="#FFFFFF",
    ),
    "Dark": dict(
        bg="#1B1F24", panel="#22272E", panel2="#1E2329", line="#343C46",
        hdr_top="#2E343D", hdr_bot="#20252C", hdr_line="#0E1114",
        ink="#AAB4C0", ink_soft="#5E6976", accent="#2EC4A8", accent_dark="#1F9C86",
        accent_soft="#1E3B38", on_accent="#0F1A18",
        red="#FF6B5E", green="#4CD486", out="#5AA9FF", amber="#F5B83D", gold="#F5C451",
        face="#2D3742", face_ink="#71849A", dim="#040505",
        text="#EEF1F4", title="#E6EAEE", text2="#9AA4B0", disabled="#56606B", separator="#2C333C",
        list_top="#1B1F24", list_bot="#15181C", select_top="#1C2928", select_bot="#162120",
        scrollbar="#5E6976", caption="#0F1A18", pressed_text="#0F1A18",
    ),
}

# Line icons on a 24-unit grid, drawn with round strokes (fill="none") unless marked filled.
ICONS = {
    "search": '<circle cx="10.5" cy="10.5" r="6.2"/><path d="M15.2 15.2l5.3 5.3"/>',
    "filter": '<path d="M4 5h16l-6.2 7.4v5.6l-3.6 2.2v-7.8z"/>',
    "person": '<circle cx="12" cy="8" r="4"/><path d="M4.5 20.5c0-4.2 3.4-6.8 7.5-6.8s7.5 2.6 7.5 6.8"/>',
    "new_contact": '<circle cx="9.5" cy="8.5" r="3.6"/><path d="M3 20c0-3.8 2.9-6.1 6.5-6.1s6.5 2.3 6.5 6.1"/>'
                   '<path d="M19 6.5v6M16 9.5h6"/>',
    "people": '<circle cx="9" cy="8.5" r="3.4"/><path d="M2.8 19.5c0-3.5 2.8-5.8 6.2-5.8s6.2 2.3 6.2 5.8"/>'
              '<path d="M15.3 5.6a3 3 0 1 1 0 5.8M17.3 13.9c2.4.5 4 2.5 4 5.4"/>',
    "sim": '<path d="M7 3h7.6L19 7.4V20a1 1 0 0 1-1 1H7a1 1 0 0 1-1-1V4a1 1 0 0 1 1-1z"/>'
           '<rect x="9" y="11" width="7" height="6.5" rx="1"/><path d="M12.5 11v6.5M9 14.2h7"/>',
    "new_sim": '<path d="M7 3h7.6L19 7.4V20a1 1 0 0 1-1 1H7a1 1 0 0 1-1-1V4a1 1 0 0 1 1-1z"/>'
               '<path d="M12.5 9.5v7M9 13h7"/>',
    "star": '<path d="M12 3.6l2.6 5.3 5.8.8-4.2 4.1 1 5.8L12 16.9l-5.2 2.7 1-5.8-4.2-4.1 5.8-.8z"/>',
    "handset": '<path d="M6.8 3.5h2.6l1.5 4.1-2.1 1.5a11 11 0 0 0 6.1 6.1l1.5-2.1 4.1 1.5v2.6a2 2 0 0 1-2.2 2'
               'A16.5 16.5 0 0 1 4.8 5.7a2 2 0 0 1 2-2.2z"/>',
    "arrow_out": '<path d="M6.5 17.5L17 7M9.5 7H17v7.5"/>',
    "arrow_in": '<path d="M17.5 6.5L7 17M14.5 17H7V9.5"/>',
    "missed": '<path d="M3.5 8l7 7 3.5-3.5 6 6M20 13v4.5h-4.5"/>',
    "mobile": '<rect x="7" y="2.5" width="10" height="19" rx="2.2"/><path d="M10.5 18.3h3"/>',
    "home": '<path d="M3.8 11.2L12 4l8.2 7.2M6 9.6V20h4.5v-5.5h3V20H18V9.6"/>',
    "work": '<rect x="3.5" y="7.5" width="17" height="12" rx="2"/>'
            '<path d="M9 7.5V5.6a1 1 0 0 1 1-1h4a1 1 0 0 1 1 1v1.9M3.5 12.8h17"/>',
    "message": '<path d="M4.5 5h15a1.5 1.5 0 0 1 1.5 1.5v8.5a1.5 1.5 0 0 1-1.5 1.5H10.5L6 20v-3.5H4.5'
               'A1.5 1.5 0 0 1 3 15V6.5A1.5 1.5 0 0 1 4.5 5z"/><path d="M7.5 9.5h9M7.5 12.5h6"/>',
    "email": '<rect x="3" y="5.5" width="18" height="13" rx="1.8"/><path d="M3.8 6.8l8.2 6.4 8.2-6.4"/>',
    "im": '<path d="M12 4c4.7 0 8.5 3.1 8.5 7s-3.8 7-8.5 7c-1 0-2-.1-2.9-.4L4.8 19.6l1.3-3.8'
          'C4.5 14.6 3.5 12.9 3.5 11c0-3.9 3.8-7 8.5-7z"/>'
          '<g class="fill"><circle cx="8.5" cy="11" r="1.15"/><circle cx="12" cy="11" r="1.15"/>'
          '<circle cx="15.5" cy="11" r="1.15"/></g>',
    "globe": '<circle cx="12" cy="12" r="8.5"/><ellipse cx="12" cy="12" rx="3.7" ry="8.5"/>'
             '<path d="M3.5 12h17M5 7.6h14M5 16.4h14"/>',
    "note": '<path d="M6.5 3.5h8.5l4 4V20a.8.8 0 0 1-.8.8H6.5a.8.8 0 0 1-.8-.8V4.3a.8.8 0 0 1 .8-.8z"/>'
            '<path d="M15 3.5v4h4M8.8 11h6.4M8.8 14.2h6.4M8.8 17.4h4"/>',
    "tag_none": '<path d="M3.5 12.3V4.8a1.3 1.3 0 0 1 1.3-1.3h7.5l8.2 8.2-8.6 8.6z"/>'
                '<circle cx="8" cy="8" r="1.4"/><path d="M3.5 20.5l17-17"/>',
    "idcard": '<rect x="3" y="5" width="18" height="14" rx="2"/><circle cx="8.6" cy="10.6" r="2.1"/>'
              '<path d="M5.6 16.2c.6-1.6 1.7-2.4 3-2.4s2.4.8 3 2.4M14 10h4.5M14 13.5h3.2"/>',
    "history": '<path d="M4.2 12a7.8 7.8 0 1 0 2.3-5.5M4.5 4.2v3.9h3.9"/><path d="M12 8v4.4l3 1.9"/>',
    "check": '<path d="M6.5 12.5l3.7 3.7 7.3-8.2"/>',
    "chevron_right": '<path d="M10 6.5l5.5 5.5-5.5 5.5"/>',
    "chevron_up": '<path d="M7 14.5l5-5 5 5"/>',
    "cross": '<path d="M8.2 8.2l7.6 7.6M15.8 8.2l-7.6 7.6"/>',
    "question": '<path d="M9.3 9.4a2.8 2.8 0 1 1 4.1 2.5c-.9.5-1.4 1.1-1.4 2.2v.5"/>'
                '<g class="fill"><circle cx="12" cy="17.6" r="1.25"/></g>',
    "exclaim": '<path d="M12 7.5v6"/><g class="fill"><circle cx="12" cy="17" r="1.25"/></g>',
    "info": '<path d="M12 11v6.5"/><g class="fill"><circle cx="12" cy="7.6" r="1.25"/></g>',
}



def icon(name, colour, cx, cy, size, stroke=1.8, filled=False):
    """One icon centred at (cx, cy), size pixels for the 24-unit grid; filled paints its inside too."""
    s = size / 24.0
    body = ICONS[name]
    fill = colour if filled else "none"
    dots = body.replace('<g class="fill">', f'<g fill="{colour}" stroke="none">')
    return (f'<g transform="translate({cx - size / 2:.2f} {cy - size / 2:.2f}) scale({s:.4f})" '
            f'fill="{fill}" stroke="{colour}" stroke-width="{stroke}" stroke-linecap="round" '
            f'stroke-linejoin="round">{dots}</g>')


def svg(w, h, body, defs=""):
    d = f"<defs>{defs}</defs>" if defs else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">{d}{body}</svg>\n')


def vgrad(gid, top, bottom):
    return (f'<linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient>')


def rect(x, y, w, h, fill, rx=0, extra=""):
    r = f' rx="{rx}"' if rx else ""
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}"{r} fill="{fill}"{extra}/>'


class Skin:
    def __init__(self, name, p):
        self.name, self.p = name, p
        self.files = {}
        self.masked = {}

    def put(self, name, text, mask_edge=None):
        self.files[name] = text
        if mask_edge:
            self.masked[name] = mask_edge.lstrip("#").upper()

    # Bands ---------------------------------------------------------------------------------

    def header_band(self, w, h):
        p = self.p
        return (vgrad("hdr", p["hdr_top"], p["hdr_bot"]), rect(0, 0, w, h, "url(#hdr)") +
                rect(0, h - 1, w, 1, p["hdr_line"]))

    def header_button(self, glyph, down):
        p = self.p
        defs, band = self.header_band(60, 60)
        if down:
            body = band + rect(6, 6, 48, 48, p["accent_soft"], 13) + icon(glyph, p["accent"], 30, 30, 30, 2.0)
        else:
            body = band + icon(glyph, p["ink"], 30, 30, 30, 1.8)
        return svg(60, 60, body, defs)

    def strip(self, w, h, top_line=True):
        p = self.p
        defs = vgrad("strip", p["panel"], p["panel2"])
        line = rect(0, 0, w, 1, p["line"]) if top_line else rect(0, h - 1, w, 1, p["line"])
        return defs, rect(0, 0, w, h, "url(#strip)") + line

    def tab_cell(self, glyph, down, w=120, h=80):
        p = self.p
        defs, band = self.strip(w, h)
        if down:
            body = (band + rect(20, 12, 80, 56, p["accent_soft"], 18) + rect(36, 0, 48, 4, p["accent"], 2) +
                    icon(glyph, p["accent"], w / 2, h / 2, 34, 2.0))
        else:
            body = band + icon(glyph, p["ink"], w / 2, h / 2, 34, 1.7)
        return svg(w, h, body, defs)

    def filter_button(self, glyph, colour, down):
        p = self.p
        defs, band = self.strip(120, 90, top_line=False)
        if down:
            body = (band + rect(14, 13, 92, 64, p["accent"], 16) +
                    icon(glyph, p["on_accent"], 60, 45, 36, 2.2))
        else:
            body = band + rect(14, 13, 92, 64, p["bg"], 16, f' stroke="{p["line"]}"') + \
                icon(glyph, colour, 60, 45, 36, 2.0)
        return svg(120, 90, body, defs)

    def row_icon(self, glyph, colour, badge=False, filled=False):
        """A 52 x 52 row picture over the picture background (the row frame is drawn by the list)."""
        p = self.p
        body = rect(0, 0, 52, 52, p["bg"]) + icon(glyph, colour, 26, 26, 36, 2.1, filled)
        if badge:  # small note page at the bottom right: the call carries a note
            body += (rect(31, 29, 18, 20, p["bg"], 2.5, f' stroke="{p["ink"]}" stroke-width="1.8"') +
                     f'<path d="M35 36h10M35 40h10M35 44h6" stroke="{p["ink"]}" stroke-width="1.6" '
                     'stroke-linecap="round"/>')
        return svg(52, 52, body)

    def face(self, size):
        p = self.p
        s = size / 52.0
        return svg(size, size, rect(0, 0, size, size, p["face"]) +
                   f'<g transform="scale({s:.4f})" fill="{p["face_ink"]}">'
                   '<circle cx="26" cy="20" r="9.5"/><path d="M7 52c0-11 8.5-17.5 19-17.5S45 41 45 52z"/></g>')

    def selected_tile(self, h):
        p = self.p
        return svg(8, h, rect(0, 0, 8, h, "url(#sel)"), vgrad("sel", p["accent"], p["accent_dark"]))

    # The whole skin ---------------------------------------------------------------------------

    def build(self):
        p = self.p
        defs, band = self.header_band(8, 60)
        self.put("Header_Background", svg(8, 60, band, defs))
        for name, glyph in (("ContactSearch", "search"), ("CallsFilter", "filter"),
                            ("NewContact", "new_contact"), ("NewSim", "new_sim")):
            self.put(f"Header_{name}_Up", self.header_button(glyph, False))
            self.put(f"Header_{name}_Down", self.header_button(glyph, True))
        self.put("Header_CategoriesOpen",
                 svg(360, 60, rect(110, 12, 140, 36, p["accent_soft"], 18,
                                   f' stroke="{p["accent"]}" stroke-width="1.5"') +
                     icon("chevron_up", p["accent"], 180, 30, 30, 2.4)), p["hdr_bot"])

        # Alphabet panel: 6 x 5 cells of the 480 x 236 panel, divided by hairlines.
        cells = "".join(rect(80 * c - 1, 6, 1, 224, p["line"]) for c in range(1, 6))
        cells += "".join(rect(6, 47 * r - 1, 468, 1, p["line"]) for r in range(1, 5))
        self.put("ContactSearch_Background",
                 svg(480, 236, rect(0, 0, 480, 236, p["panel"]) + cells + rect(0, 235, 480, 1, p["line"])))

        defs, band = self.strip(480, 90, top_line=False)
        self.put("CallsFilter_Background", svg(480, 90, band, defs))
        for name, glyph, colour in (("All", "handset", p["ink"]), ("Missed", "missed", p["red"]),
                                    ("Outgoing", "arrow_out", p["out"]),
                                    ("Incoming", "arrow_in", p["green"])):
            self.put(f"CallsFilter_{name}_Up", self.filter_button(glyph, colour, False))
            self.put(f"CallsFilter_{name}_Down", self.filter_button(glyph, colour, True))

        defs, band = self.strip(480, 80)
        self.put("Tabs_Background", svg(480, 80, band, defs))
        for name, glyph in (("Contacts", "people"), ("Sim", "sim"), ("Favorites", "star"), ("Calls", "handset")):
            self.put(f"Tab_{name}_Up", self.tab_cell(glyph, False))
            self.put(f"Tab_{name}_Down", self.tab_cell(glyph, True))

        self.put("List_ItemSelected", self.selected_tile(66))
        # The marked box keeps a ring of the list colour so that it still shows on the selected row.
        self.put("List_ItemChecked",
                 svg(52, 52, rect(6, 6, 40, 40, p["bg"], 11) + rect(8, 8, 36, 36, p["accent"], 9) +
                     icon("check", p["on_accent"], 26, 26, 30, 2.8)), p["bg"])
        self.put("List_ItemUnChecked",
                 svg(52, 52, rect(9, 9, 34, 34, p["bg"], 8, f' stroke="{p["ink_soft"]}" stroke-width="2.5"')),
                 p["bg"])
        self.put("List_ItemChecked2", svg(52, 52, icon("check", p["accent"], 26, 26, 44, 3.0)), p["bg"])
        self.put("List_DefaultPeople", self.face(52))
        for kind, glyph, colour in (("Missed", "missed", p["red"]), ("Incoming", "arrow_in", p["green"]),
                                    ("Outgoing", "arrow_out", p["out"])):
            self.put(f"List_{kind}Call", self.row_icon(glyph, colour))
            self.put(f"List_{kind}Call_Note", self.row_icon(glyph, colour, badge=True))
        for name, glyph, colour in (("CallMobile", "mobile", p["accent"]), ("CallHome", "home", p["accent"]),
                                    ("CallWork", "work", p["accent"]), ("SendMessage", "message", p["green"]),
                                    ("SendEmail", "email", p["accent"]), ("Im", "im", p["green"]),
                                    ("Url", "globe", p["accent"]), ("Favorite", "star", p["gold"]),
                                    ("Note", "note", p["ink"]), ("Categories_All", "people", p["accent"]),
                                    ("Categories_None", "tag_none", p["ink"])):
            self.put(f"List_{name}", self.row_icon(glyph, colour, filled=name == "Favorite"))

        defs, band = self.header_band(480, 100)
        self.put("Header_CCard_Background", svg(480, 100, band, defs))
        self.put("Header_CCard_DefaultPeople", self.face(80))
        defs, band = self.header_band(100, 100)
        self.put("Header_CCard_PhotoBackground_Up",
                 svg(100, 100, band + rect(6, 6, 88, 88, p["bg"], 12, f' stroke="{p["line"]}" stroke-width="1.5"'),
                     defs))
        self.put("Header_CCard_PhotoBackground_Down",
                 svg(100, 100, band + rect(5, 5, 90, 90, p["accent"], 13) + rect(9, 9, 82, 82, p["accent_soft"], 9),
                     defs))
        for name, glyph in (("Card", "idcard"), ("Calls", "history")):
            self.put(f"Tab_CCard_{name}_Up", self.tab_cell(glyph, False))
            self.put(f"Tab_CCard_{name}_Down", self.tab_cell(glyph, True))

        # Popup menu: a band with rounded top corners and a grip above rows of the menu colour.
        self.put("Menu_TopImg",
                 svg(440, 54, '<path d="M0 54V20A20 20 0 0 1 20 0h400a20 20 0 0 1 20 20v34z" '
                     f'fill="{p["bg"]}"/>' +
                     f'<path d="M1 54V20A19 19 0 0 1 20 1h400a19 19 0 0 1 19 19v34" fill="none" '
                     f'stroke="{p["line"]}" stroke-width="2"/>' + rect(196, 14, 48, 6, p["ink_soft"], 3) +
                     rect(0, 53, 440, 1, p["line"])), p["dim"])
        self.put("Menu_SubMenuIcon_Up", svg(52, 52, icon("chevron_right", p["ink"], 26, 26, 40, 2.6)), p["bg"])
        self.put("Menu_SubMenuIcon_Down", svg(52, 52, icon("chevron_right", p["on_accent"], 26, 26, 40, 2.8)),
                 p["accent"])
        self.put("Menu_ItemSelected", self.selected_tile(66))

        # Message box: caption band (60) in the accent, body, button band (100).
        box = ('<clipPath id="box"><rect width="440" height="276" rx="22"/></clipPath>' +
               vgrad("cap", p["accent"], p["accent_dark"]))
        self.put("MsgBox_Background",
                 svg(440, 276, '<g clip-path="url(#box)">' + rect(0, 0, 440, 276, p["bg"]) +
                     rect(0, 0, 440, 60, "url(#cap)") + rect(0, 176, 440, 100, p["panel"]) +
                     rect(0, 176, 440, 1, p["line"]) +
                     f'<rect width="440" height="276" rx="22" fill="none" stroke="{p["line"]}" stroke-width="2"/>'
                     '</g>', box), p["dim"])
        btn = lambda fill, stroke, sw: svg(170, 70, rect(0, 0, 170, 70, p["panel"]) +
                                           rect(4, 6, 162, 58, fill, 16, f' stroke="{stroke}" stroke-width="{sw}"'))
        self.put("MsgBox_Btn_Up", btn(p["bg"], p["line"], 1.5))
        self.put("MsgBox_Btn_Down", btn(p["accent_dark"], p["accent_dark"], 1.5))
        self.put("MsgBox_Btn_Selected", btn(p["bg"], p["accent"], 3))
        for name, colour, glyph in (("Error", p["red"], "cross"), ("Question", p["accent"], "question"),
                                    ("Information", p["accent"], "info")):
            self.put(f"MsgBox_Icon_{name}",
                     svg(64, 64, rect(0, 0, 64, 64, p["bg"]) + f'<circle cx="32" cy="32" r="27" fill="{colour}"/>' +
                         icon(glyph, "#FFFFFF", 32, 32, 40, 2.6)))
        self.put("MsgBox_Icon_Warning",
                 svg(64, 64, rect(0, 0, 64, 64, p["bg"]) +
                     f'<path d="M32 7L59 54H5z" fill="{p["amber"]}" stroke="{p["amber"]}" stroke-width="6" '
                     'stroke-linejoin="round"/>' + icon("exclaim", "#FFFFFF", 32, 36, 36, 3.0)))

    def vqs(self):
        """The skin file: fonts (size,face,bold,italic), colours (decimal COLORREF), pen styles."""
        p = self.p
        ref = lambda role: str(colorref(p[role]))
        sans, cond = "DejaVu Sans", "DejaVu Sans Condensed"
        keys = [
            ("skin_header_font", f"30,{sans},false,false"), ("skin_header_font_color", ref("title")),
            ("skin_header_ccard_font", f"30,{cond},true,false"), ("skin_header_ccard_font_color", ref("title")),
            ("skin_header2_ccard_font", f"24,{sans},false,false"), ("skin_header2_ccard_font_color", ref("text2")),
            ("skin_contactsearch_font", f"32,{sans},false,false"),
            ("skin_contactsearch_font_color", ref("title")),
            ("skin_contactsearch_selected_font_color", ref("pressed_text")),
            ("skin_contactsearch_cell_selected_color", ref("accent")),
            ("skin_list_primary_font", f"26,{cond},true,false"), ("skin_list_primary_font_color", ref("text")),
            ("skin_list_secondary_font", f"22,{cond},false,false"),
            ("skin_list_secondary_font_color", ref("text2")),
            ("skin_list_selected_font_color", ref("pressed_text")),
            ("skin_list_disabled_font_color", ref("disabled")),
            ("skin_list_item_separator_color", ref("separator")), ("skin_list_item_separator_style", "0"),
            ("skin_list_item_selected_color", ref("accent")), ("skin_list_item_checked_color", ref("accent_soft")),
            ("skin_list_top_color", ref("list_top")), ("skin_list_bot_color", ref("list_bot")),
            ("skin_list_top_selectionmode_color", ref("select_top")),
            ("skin_list_bot_selectionmode_color", ref("select_bot")),
            ("skin_list_scrollbar_color", ref("scrollbar")),
            ("skin_menu_primary_font", f"28,{sans},false,false"), ("skin_menu_primary_font_color", ref("text")),
            ("skin_menu_secondary_font", f"22,{cond},false,false"),
            ("skin_menu_secondary_font_color", ref("text2")),
            ("skin_menu_selected_font_color", ref("pressed_text")),
            ("skin_menu_disabled_font_color", ref("disabled")),
            ("skin_menu_item_separator_color", ref("separator")), ("skin_menu_item_separator_style", "0"),
            ("skin_menu_item_selected_color", ref("accent")),
            ("skin_menu_top_color", ref("bg")), ("skin_menu_bot_color", ref("list_bot")),
            ("skin_menu_scrollbar_color", ref("scrollbar")),
            ("skin_msgbox_caption_font", f"28,{sans},true,false"),
            ("skin_msgbox_caption_font_color", ref("caption")),
            ("skin_msgbox_text_font", f"24,{sans},false,false"), ("skin_msgbox_text_font_color", ref("title")),
            ("skin_msgbox_btn_font", f"28,{sans},false,false"), ("skin_msgbox_btn_font_color", ref("title")),
            ("skin_msgbox_btn_selected_font_color", ref("pressed_text")),
            ("skin_item_images_back_color", ref("bg")), ("skin_item_images_border_color", ref("line")),
            ("skin_item_images_border_style", "0"),
        ]
        head = [f"Velquin skin {self.name}",
                "Fonts: size in pixels, face, bold (true or false), italic (true or false).",
                "Colours: decimal, red + 256 * green + 65536 * blue. Line styles: 0 solid, 1 dashed, 5 none.", ""]
        return "\r\n".join(head + [f"{k}={v}" for k, v in keys]) + "\r\n"

    def write(self):
        out = ROOT / "data" / "Skin" / self.name / "art"
        out.mkdir(parents=True, exist_ok=True)
        for old in out.glob("*.svg"):
            if old.stem not in self.files:
                old.unlink()
        for name, text in self.files.items():
            write_if_changed(out / f"{name}.svg", text.encode())
        write_if_changed(out.parent / f"{self.name}.vqs", self.vqs().encode("ascii"))
        write_if_changed(out / "masked.txt", (
            "# Art drawn through a mask: name, then the colour (RRGGBB) its rim is blended towards.\n" +
            "".join(f"{n} {c}\n" for n, c in sorted(self.masked.items()))).encode())


def write_if_changed(path, data):
    """Leaves unchanged files alone, so the build re-renders only the art that changed."""
    if not path.exists() or path.read_bytes() != data:
        path.write_bytes(data)


# The executable's own pictures (the same under every skin) -------------------------------------

APP = dict(top="#3B8EF0", bottom="#1F5FC4", ink="#FFFFFF", grey="#C9D2DD", dark="#2A3340")


def app_mark(size, detail=True):
    """Rounded tile with a contact card and a handset: logo and icon."""
    s = size / 64.0
    defs = vgrad("tile", APP["top"], APP["bottom"])
    inner = (rect(2, 2, 60, 60, "url(#tile)", 14) +
             f'<circle cx="25" cy="24" r="8" fill="{APP["ink"]}"/>'
             f'<path d="M10 48c0-9 6.7-14 15-14s15 5 15 14z" fill="{APP["ink"]}"/>')
    if detail:  # a handset badge at the lower right, cut out of the figure by a ring of the tile colour
        inner += (f'<circle cx="46" cy="45" r="13" fill="{APP["bottom"]}"/>'
                  f'<circle cx="46" cy="45" r="10.5" fill="{APP["ink"]}"/>' +
                  icon("handset", APP["bottom"], 46, 45, 15, 2.6))
    return svg(size, size, f'<g transform="scale({s:.4f})">{inner}</g>', defs)


def banner():
    dots = "".join(f'<circle cx="{300 + 16 * i}" cy="20" r="{5 - i}" fill="{APP["ink"]}" '
                   f'fill-opacity="{1 - 0.25 * i:.2f}"/>' for i in range(4))
    return svg(380, 40, rect(0, 0, 380, 40, "url(#band)", 20) +
               f'<text x="28" y="28" font-family="DejaVu Sans" font-weight="bold" font-size="22" '
               f'letter-spacing="6" fill="{APP["ink"]}">VELQUIN</text>' + dots,
               f'<linearGradient id="band" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="{APP["top"]}"/>'
               f'<stop offset="1" stop-color="{APP["bottom"]}"/></linearGradient>')


def busy_frame(frame, frames=14, dots=7):
    """A row of dots with a bright head sweeping left to right and a fading tail."""
    head = frame * dots / frames
    body = rect(1, 1, 130, 30, "#FFFFFF", 15, f' stroke="{APP["grey"]}" stroke-width="2"')
    for i in range(dots):
        behind = (head - i) % dots
        weight = max(0.0, 1.0 - behind / 3.0)
        r = 4 + 2.5 * weight
        colour = mix(APP["grey"], APP["top"], weight)
        body += f'<circle cx="{18 + 16 * i}" cy="16" r="{r:.2f}" fill="{colour}"/>'
    return svg(132, 32, body)


def colorref(hex_colour):
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    return r | (g << 8) | (b << 16)


def mix(a, b, t):
    ca = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    cb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * t):02X}" for x, y in zip(ca, cb))


def write_app():
    out = ROOT / "app" / "resources" / "art"
    out.mkdir(parents=True, exist_ok=True)
    files = {"logo": app_mark(64), "icon": app_mark(64), "icon_small": app_mark(16, detail=False),
             "banner": banner()}
    files.update({f"busy_{f:02d}": busy_frame(f) for f in range(14)})
    for name, text in files.items():
        write_if_changed(out / f"{name}.svg", text.encode())


if __name__ == "__main__":
    for skin_name, palette in PALETTES.items():
        skin = Skin(skin_name, palette)
        skin.build()
        skin.write()
    write_app()
