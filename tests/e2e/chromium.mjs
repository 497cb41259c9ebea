// How every browser test and benchmark starts Debian's Chromium: one set of flags, a fresh
// profile each time, and no request leaving this machine.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

export const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';

// playwright adds --no-sandbox itself when running as root.
export const LAUNCH_ARGS = [
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

/** A headless Chromium with a profile of its own; close() also removes the profile. */
export async function launchChromium(opts = {}) {
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'zt-chromium-'));
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: CHROMIUM,
    headless: true,
    args: LAUNCH_ARGS,
    viewport: { width: 1280, height: 800 },
    locale: 'ru-RU',
    ...opts,
  });
  // The web fonts and anything else outside the loopback range fail at once instead of waiting.
  await context.route(/^https?:\/\/(?!127\.\d+\.\d+\.\d+[:/]|localhost[:/])/, (route) => route.abort());
  return {
    context,
    async close() {
      await context.close().catch(() => {});
      fs.rmSync(userDataDir, { recursive: true, force: true });
    },
  };
}
