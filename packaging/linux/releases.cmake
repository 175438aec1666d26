# Every release, newest first: its version, its date as Debian's changelog
# writes it, and what it brought, in lines of the changelog's width. The
# AppStream metadata (what software centres show as new) and the Debian
# changelog are both written from this list.
tamiro_release(0.1.0 "Wed, 16 Dec 2026 12:00:00 +0000"
  "First release: sign-in with passwords, one-time codes and Google,"
  "organizations, projects and budget requests with formatted"
  "descriptions, and tamiro:// links opened in the running window.")
