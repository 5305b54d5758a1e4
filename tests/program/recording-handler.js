// A stand-in for the system's handlers of outside addresses: XDG folders for the program's
// environment in which one shell script is the default handler of telephone, SMS, mail and web
// addresses and writes each address it is given to a file. No real browser or dialler starts.
import { chmodSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const SCHEMES = ['tel', 'sms', 'mailto', 'http', 'https', 'ftp'];

/**
 * XDG folders in which a shell script is the default handler of every scheme in SCHEMES.
 * @returns {{ env: NodeJS.ProcessEnv, received: () => string[], remove: () => void }}
 */
export function recordingHandler() {
  const root = mkdtempSync(join(tmpdir(), 'qeta-handler-'));
  const record = join(root, 'received.txt');
  writeFileSync(record, '');
  const script = join(root, 'record.sh');
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${record}'\n`);
  chmodSync(script, 0o755);
  const applications = join(root, 'data', 'applications');
  mkdirSync(applications, { recursive: true });
  const types = SCHEMES.map((scheme) => `x-scheme-handler/${scheme}`);
  writeFileSync(join(applications, 'qeta-test-recorder.desktop'), [
    '[Desktop Entry]', 'Type=Application', 'Name=Recorder', `Exec=${script} %u`,
    `MimeType=${types.join(';')};`, 'NoDisplay=true', '',
  ].join('\n'));
  mkdirSync(join(root, 'config'));
  writeFileSync(join(root, 'config', 'mimeapps.list'), [
    '[Default Applications]', ...types.map((type) => `${type}=qeta-test-recorder.desktop`), '',
  ].join('\n'));
  return {
    env: {
      XDG_DATA_HOME: join(root, 'data'),
      XDG_CONFIG_HOME: join(root, 'config'),
      // No desktop's own defaults list may outrank the one above.
      XDG_CURRENT_DESKTOP: '',
    },
    received: () => readFileSync(record, 'utf8').split('\n').filter(Boolean),
    remove: () => rmSync(root, { recursive: true, force: true }),
  };
}
